// The link's command table and the simulated apparatus agree on every command: how many
// bytes it takes and whether it is acknowledged.
#include "link/Protocol.h"
#include "link/SettingsImage.h"
#include "sim/Apparatus.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kavro {
namespace {

// The acknowledgements among the apparatus's replies, skipping every payload.
int acknowledgements(Apparatus& apparatus) {
    std::vector<std::uint8_t> out(70000);
    out.resize(apparatus.takeOutput(out.data(), out.size()));
    int acks = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto spec = replySpec(out[i]);
        if (!spec)
            continue;
        if (spec->code == reply::Ack)
            ++acks;
        i += spec->payloadLength;
    }
    return acks;
}

TEST(CommandAgreement, EveryCommandOfTheLinkIsTakenWholeAndAcknowledgedAsTheTableSays) {
    // After each command the host sends 0x05, which the apparatus always acknowledges: a
    // command it took as longer would swallow it, one it took as shorter would leave
    // bytes that it reads as commands of their own.
    const Bytes probe = encodeCommand(3);
    for (const CommandSpec& spec : commandTable()) {
        if (!spec.sendsBytes())
            continue;
        SCOPED_TRACE(int(spec.code));
        Apparatus apparatus;
        std::vector<std::string> trace;
        apparatus.setTrace([&](const std::string& line) { trace.push_back(line); });
        apparatus.hostConnected(0);
        const Bytes command = spec.parameter == CommandParameter::Image
                                  ? imageWrite(SettingsImage{})
                                  : encodeCommand(spec.code, 0x0101);
        apparatus.receive(command.data(), command.size(), 1);
        apparatus.receive(probe.data(), probe.size(), 2);
        int commands = 0;
        for (const auto& line : trace) {
            EXPECT_EQ(line.find("unknown"), std::string::npos) << line;
            if (line.rfind("> ", 0) == 0)
                ++commands;
        }
        EXPECT_EQ(commands, 2);
        EXPECT_EQ(acknowledgements(apparatus), (spec.acknowledged ? 1 : 0) + 1);
    }
}

} // namespace
} // namespace kavro
