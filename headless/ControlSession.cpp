#include "headless/ControlSession.h"

#include "core/NumberText.h"

#include <filesystem>

namespace kavro {

namespace {
constexpr Millis settingUpTime = 20000;
} // namespace

std::string deviceName(const SessionOptions& options) {
    switch (options.link.mode) {
    case LinkChoice::Mode::Simulate:
        return "the simulator";
    case LinkChoice::Mode::Port:
        return options.link.portPath;
    default:
        return "a converter described \"MQ417\"";
    }
}

ControlSession::ControlSession(const SessionOptions& options, HeadlessWindowProcs& procs,
                               SessionHooks hooks)
    : hooks_(std::move(hooks)), timeout_(options.timeout), deviceName_(deviceName(options)),
      portPath_(options.link.mode == LinkChoice::Mode::Port ? options.link.portPath : ""),
      unit_(std::make_unique<D2XXUnit>(makeLinkBackend(options.link, clock_))),
      trs_(std::make_unique<TRS>(clock_, *unit_, options.settingsPath.string(),
                                 options.safetyPath.string(), procs)),
      port_(*trs_) {
    trs_->decimalSeparator = localeDecimalSeparator();
    port_.requestRebuild(); // as the main window does when it is created
    trs_->beginRun();
}

ControlSession::~ControlSession() {
    end();
}

bool ControlSession::runUntil(const std::function<bool()>& done, std::optional<Millis> timeout,
                              bool stopOnInterrupt) {
    const Millis start = clock_.now();
    for (;;) {
        if (done())
            return true;
        if ((stopOnInterrupt && interrupted()) || (timeout && clock_.now() - start > *timeout))
            return false;
        trs_->runPass();
    }
}

bool ControlSession::quiet() const {
    return !trs_->workPending();
}

bool ControlSession::waitForApparatus() {
    // The timeout bounds the wait for an answer; reading the image (and correcting an
    // invalid one, which reconnects) then takes a few seconds more.
    // Another session holding the converter lets go only when it ends: no use waiting.
    const auto inUse = [&] { return unit_->backend().lastError().kind == LinkError::Kind::InUse; };
    if (!runUntil([&] { return view().online || inUse(); }, timeout_) || !view().online)
        return false;
    return runUntil(
        [&] {
            const auto& marker = trs_->settingsImage.marker;
            return view().online && marker[0] == 'W' && marker[1] == 'W' && quiet();
        },
        settingUpTime);
}

std::optional<SessionFailure> ControlSession::connectOrReport(std::string_view command) {
    if (waitForApparatus())
        return std::nullopt;
    if (interrupted()) {
        report(command, "interrupted while waiting for the apparatus");
        return SessionFailure::Interrupted;
    }
    const LinkError cause = unit_->backend().lastError();
    if (cause.kind == LinkError::Kind::InUse) {
        report(command, describeLinkError(cause));
        return SessionFailure::NoApparatus;
    }
    report(command, "no apparatus answered on " + deviceName_ + " within " +
                        toFileText(timeout_ / 1000.0) + " s" +
                        (cause ? "; " + describeLinkError(cause) : ""));
    if (const std::string remedy = remedyHere(cause); !remedy.empty())
        report(command, remedy);
    return SessionFailure::NoApparatus;
}

std::string ControlSession::remedyHere(const LinkError& cause) const {
    std::error_code ignored;
    if (cause.kind == LinkError::Kind::NotFound && !portPath_.empty() &&
        !std::filesystem::exists(portPath_, ignored))
        return "There is no " + portPath_ +
               ": check the path given to --port (kavro-sim prints its tty's path); "
               "'kavro-cli doctor' lists the converters this computer sees.";
    return remedyFor(cause);
}

SessionFailure ControlSession::settingUpFailed(std::string_view command) {
    if (!view().connected) {
        report(command, "the link to the apparatus was lost before the measurement");
        reportLinkCause(command);
        return SessionFailure::LinkLost;
    }
    if (!interrupted())
        return SessionFailure::Refused; // reported already
    report(command, "interrupted before the measurement");
    return SessionFailure::Interrupted;
}

void ControlSession::reportLinkCause(std::string_view command) const {
    const LinkError cause = unit_->backend().lastError();
    if (!cause)
        return;
    report(command, describeLinkError(cause));
    if (const std::string remedy = remedyHere(cause); !remedy.empty())
        report(command, remedy);
}

bool ControlSession::hvWithinLimit(std::string_view command, int volts) {
    const auto limit = view().hvLimitInForce();
    if (!limit || volts <= limit->volts())
        return true;
    report(command, "HV " + std::to_string(volts) + " V is above the apparatus's HV limit of " +
                        std::to_string(limit->volts()) + " V");
    return false;
}

bool ControlSession::postAndWait(const std::function<void(OperatorPort&)>& post) {
    post(port_);
    return runUntil([&] { return !view().connected || quiet(); }) && view().connected;
}

void ControlSession::end() {
    if (ended_)
        return;
    ended_ = true;
    trs_->endOfThread();
}

} // namespace kavro
