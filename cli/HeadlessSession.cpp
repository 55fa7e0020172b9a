#include "cli/HeadlessSession.h"

#include "cli/CommandArgs.h"
#include "cli/Interrupt.h"

namespace kavro::cli {

namespace {
SessionHooks cliHooks() {
    installInterruptHandler();
    return {reportError, interrupted};
}

int exitStatusOf(SessionFailure failure) {
    switch (failure) {
    case SessionFailure::Interrupted:
        return exitDone;
    case SessionFailure::NoApparatus:
        return exitNoApparatus;
    case SessionFailure::LinkLost:
        return exitLinkLost;
    default:
        return exitFailure;
    }
}
} // namespace

HeadlessSession::HeadlessSession(const DeviceOptions& options)
    : ControlSession(options, terminalProcs, cliHooks()) {}

std::optional<int> HeadlessSession::connectOrReport(std::string_view command) {
    const auto failure = ControlSession::connectOrReport(command);
    return failure ? std::optional<int>(exitStatusOf(*failure)) : std::nullopt;
}

int HeadlessSession::settingUpFailed(std::string_view command) {
    return exitStatusOf(ControlSession::settingUpFailed(command));
}

} // namespace kavro::cli
