#pragma once

#include "cli/CommandArgs.h"
#include "share/LiveFeed.h"

#include <memory>
#include <optional>
#include <string_view>

namespace kavro::cli {

// --share [ADDR:]PORT of the measuring commands: the page for a class, as the windows'
// "Share" control offers it.
inline constexpr const char* shareOption = "--share";
// The option's help line, a literal so the commands' help texts can take it in.
#define KAVRO_SHARE_HELP                                                                           \
    "--share [ADDR:]PORT serve it read-only to browsers on the network (port 0:\n"                 \
    "                    any free port; no ADDR: every interface)\n"

struct Sharing {
    std::unique_ptr<ShareServer> server;
    std::unique_ptr<LiveFeed> feed;
};

// Starts the server when the option is given and prints its address on stdout at once;
// an empty Sharing without the option, nullopt after reporting a failure.
std::optional<Sharing> startSharing(std::string_view command, const CommandArgs& args,
                                    std::string scanName);

// After the measurement: keeps the page up until Ctrl+C or a termination request.
void keepSharing(const Sharing& sharing);

} // namespace kavro::cli
