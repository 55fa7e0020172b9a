#pragma once

#include "cli/DeviceOptions.h"
#include "cli/TerminalWindowProcs.h"
#include "headless/ControlSession.h"

#include <optional>
#include <string_view>

namespace kavro::cli {

// Made before the session, whose constructor already runs the window procedures.
struct TerminalProcsOwner {
    TerminalWindowProcs terminalProcs;
};

// kavro-cli's control session: messages as "kavro-cli COMMAND: ..." on standard error,
// the progress on the terminal, Ctrl+C caught from its creation on.
class HeadlessSession : private TerminalProcsOwner, public ControlSession {
public:
    explicit HeadlessSession(const DeviceOptions& options);

    TerminalWindowProcs& procs() { return terminalProcs; }
    // ControlSession's, as kavro-cli's exit status: nullopt when online.
    std::optional<int> connectOrReport(std::string_view command);
    int settingUpFailed(std::string_view command);
};

} // namespace kavro::cli
