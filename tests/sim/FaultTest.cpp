#include "Bench.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kavro::test {
namespace {

bool isReplyCode(std::uint8_t b) {
    return b == 6 || b == 3 ||
           std::string("WScCIxsOm").find(static_cast<char>(b)) != std::string::npos;
}

TEST(ApparatusFaults, SilentHelloAcknowledgesNothing) {
    ApparatusOptions options;
    options.faults.silentHello = true;
    Bench bench(options);
    bench.send({'T', 0x00, 0x32, 'x', 'H'});
    bench.wait(3000);
    const auto bytes = bench.bytes();
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 6), 0);
}

TEST(ApparatusFaults, DroppedLinkFailsUntilTheHostReopens) {
    Bench bench;
    bench.apparatus.faults().dropLinkAfterBytes = 3;
    bench.send({'x'});
    EXPECT_EQ(bench.bytes(), (std::vector<std::uint8_t>{6, 'x', 0x00}));
    EXPECT_TRUE(bench.apparatus.linkDropped());
    EXPECT_FALSE(bench.apparatus.nextOutputAt());
    bench.send({'H'}); // lost on the failed link
    bench.wait(2000);
    EXPECT_TRUE(bench.bytes().empty());

    bench.apparatus.hostConnected(bench.now);
    EXPECT_FALSE(bench.apparatus.linkDropped());
    EXPECT_EQ(bench.apparatus.faults().dropLinkAfterBytes, -1);
    bench.send({'x'});
    EXPECT_EQ(codesOf(bench.replies()), "6x");
}

std::vector<std::uint8_t> takeAll(Apparatus& apparatus) {
    std::vector<std::uint8_t> out(apparatus.pendingOutput());
    out.resize(apparatus.takeOutput(out.data(), out.size()));
    return out;
}

// kavro-sim runs before anyone opens its tty and between two openings: its idle reports
// then go nowhere and must not spend a fault meant for the host.
TEST(ApparatusFaults, LineFaultsWaitForAHost) {
    ApparatusOptions options;
    options.faults.cutPayload = true;
    Apparatus apparatus(options);
    apparatus.advanceTo(0);
    apparatus.advanceTo(5000);
    EXPECT_EQ(apparatus.pendingOutput(), 0u);
    EXPECT_TRUE(apparatus.faults().cutPayload);
    apparatus.hostConnected(5000);
    apparatus.advanceTo(6000);
    EXPECT_EQ(takeAll(apparatus), (std::vector<std::uint8_t>{'c', '0', '0', '0'}));

    apparatus.hostDisconnected(6000);
    apparatus.faults().dropLinkAfterBytes = 2;
    apparatus.advanceTo(10000);
    EXPECT_FALSE(apparatus.linkDropped());
    apparatus.hostConnected(10000);
    apparatus.advanceTo(11000);
    EXPECT_EQ(takeAll(apparatus), (std::vector<std::uint8_t>{'c', '0'}));
    EXPECT_TRUE(apparatus.linkDropped());
}

TEST(ApparatusFaults, GarbageBetweenRepliesLeavesTheRepliesWhole) {
    ApparatusOptions options;
    options.faults.garbageBetweenReplies = true;
    Bench bench(options);
    bench.send({'T', 0x00, 0x02, 0x1B, 0x03, 0x88, 'S', 0});
    bench.waitFor(3);
    std::vector<std::uint8_t> clean;
    std::size_t garbage = 0;
    const auto bytes = bench.bytes();
    for (std::size_t i = 0; i < bytes.size();) {
        if (!isReplyCode(bytes[i])) {
            ++garbage;
            ++i;
            continue;
        }
        const std::size_t end = i + 1 + payloadLength(bytes[i]);
        clean.insert(clean.end(), bytes.begin() + i, bytes.begin() + end);
        i = end;
    }
    EXPECT_GE(garbage, 13u); // at least one before each reply
    EXPECT_EQ(codesOf(splitReplies(clean)), "666WSWSWSWSWS3");
}

TEST(ApparatusFaults, CutPayloadEndsInSilenceUntilReconnection) {
    ApparatusOptions options;
    options.faults.cutPayload = true;
    Bench bench(options);
    bench.send({'T', 0x00, 0x02, 0x1B, 0x04, 0x00, 'S', 0});
    bench.wait(1000);
    EXPECT_EQ(bench.bytes(), (std::vector<std::uint8_t>{6, 6, 6, 'W', '0', '3'}));
    EXPECT_FALSE(bench.apparatus.nextOutputAt());

    // The run went on unheard; the reopened port hears its end.
    bench.apparatus.hostConnected(bench.now);
    bench.send({'P'});
    EXPECT_EQ(codesOf(bench.replies()), "63");
}

TEST(ApparatusFaults, InvalidImageUntilTheHostCorrectsIt) {
    ApparatusOptions options;
    options.faults.invalidImage = true;
    Bench bench(options);
    bench.send({'x'});
    auto replies = bench.replies();
    ASSERT_EQ(codesOf(replies), "6x");
    const std::string& image = replies[1].payload;
    EXPECT_EQ(image.substr(8, 2), "\x0F\xA0"); // upper limit 4000, high byte first
    EXPECT_NE(image.substr(54, 2), "WW");

    // Written back as the host writes it: every word low byte first.
    std::vector<std::uint8_t> corrected(image.begin(), image.end());
    for (std::size_t i = 0; i < 10; i += 2)
        std::swap(corrected[i], corrected[i + 1]);
    corrected[8] = 0x60; // upper limit 2400
    corrected[9] = 0x09;
    corrected[54] = corrected[55] = 'W';
    corrected.insert(corrected.begin(), 'X');
    corrected.push_back('!');
    bench.send(corrected);
    bench.send({'x'});
    replies = bench.replies();
    EXPECT_EQ(replies.back().payload.substr(54, 2), "WW");
    EXPECT_EQ(replies.back().payload.substr(8, 2), "\x09\x60");
}

TEST(ApparatusFaults, ScalarCountsFail) {
    ApparatusOptions options;
    options.faults.scalarCountFails = true;
    Bench bench(options);
    bench.send({'H', 'C', 0x00, 0x0A});
    bench.waitFor('C');
    const auto replies = bench.replies();
    ASSERT_EQ(codesOf(replies), "66C");
    EXPECT_EQ(replies[2].payload, "FFFFFF");
}

TEST(ApparatusFaults, StopsEveryRunItselfAfterSomeSteps) {
    ApparatusOptions options;
    options.faults.stopAfterSteps = 2;
    Bench bench(options);
    bench.send({'T', 0x00, 0x02});
    for (int run = 0; run < 2; ++run) {
        bench.send({0x1B, 0x04, 0x00, 'S', 0});
        bench.waitFor(3);
        EXPECT_EQ(codesOf(bench.replies()), run == 0 ? "666WSWSm3" : "66WSWSm3");
    }
}

TEST(ApparatusFaults, StopWithoutEndSendsNothingAfterTheM) {
    ApparatusOptions options;
    options.faults.stopWithoutEndAfterSteps = 2;
    Bench bench(options);
    bench.send({'T', 0x00, 0x02, 0x1B, 0x04, 0x00, 'S', 0});
    bench.waitFor('m');
    bench.wait(60000);
    EXPECT_EQ(codesOf(bench.replies()), "666WSWSm"); // no 3, and idle reports only after
}

TEST(ApparatusFaults, SilentRunHangsMidRunUntilTheHostReopens) {
    ApparatusOptions options;
    options.faults.silentAfterSteps = 2;
    Bench bench(options);
    bench.send({'T', 0x00, 0x02, 0x1B, 0x04, 0x00, 'S', 0});
    bench.wait(60000);
    EXPECT_EQ(codesOf(bench.replies()), "666WSWS");
    EXPECT_FALSE(bench.apparatus.nextOutputAt());

    bench.apparatus.hostConnected(bench.now);
    bench.send({'T', 0x00, 0x32});
    EXPECT_EQ(codesOf(bench.replies()), "6"); // fired once: the reopened port hears again
}

TEST(Apparatus, AnswersTheStatusPollWithAStatusReplyWhenAskedTo) {
    for (const bool answers : {false, true}) {
        ApparatusOptions options;
        options.answerStatusPoll = answers;
        Bench bench(options);
        bench.send({0x0E});
        EXPECT_EQ(codesOf(bench.replies()), answers ? "6W" : "6") << answers;
    }
}

} // namespace
} // namespace kavro::test
