#include "cli/ShareOption.h"

#include "cli/Interrupt.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace kavro::cli {

std::optional<Sharing> startSharing(std::string_view command, const CommandArgs& args,
                                    std::string scanName) {
    Sharing sharing;
    const auto given = args.values.find(shareOption);
    if (given == args.values.end())
        return sharing;
    const auto address = parseShareAddress(given->second);
    if (!address) {
        reportError(command, std::string(shareOption) + " " + given->second +
                                 ": expected [ADDRESS:]PORT, the port 0 to 65535");
        return std::nullopt;
    }
    try {
        sharing.server = std::make_unique<ShareServer>(*address);
    } catch (const std::exception& e) {
        reportError(command, e.what());
        return std::nullopt;
    }
    sharing.feed = std::make_unique<LiveFeed>(*sharing.server, std::move(scanName));
    std::printf("Sharing at %s\n", sharing.server->url().c_str());
    if (isEveryInterface(address->host))
        std::printf("(listening on every interface, port %d)\n", sharing.server->port());
    std::fflush(stdout);
    return sharing;
}

void keepSharing(const Sharing& sharing) {
    if (!sharing.server || terminationRequested())
        return;
    // A Ctrl+C that stopped the measurement is spent; one more, even while the scan was
    // still being saved, ends sharing.
    const int spent = interrupted() ? 1 : 0;
    std::printf("The page stays up at %s; Ctrl+C ends sharing.\n", sharing.server->url().c_str());
    std::fflush(stdout);
    while (interruptsSoFar() <= spent && !terminationRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

} // namespace kavro::cli
