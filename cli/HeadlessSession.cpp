#include "cli/HeadlessSession.h"

#include "cli/Interrupt.h"
#include "control/Codes.h"
#include "core/NumberText.h"

namespace kavro::cli {

namespace {
constexpr Millis settingUpTime = 20000;

void reportRemedy(std::string_view command, const LinkError& cause) {
    if (const std::string remedy = remedyFor(cause); !remedy.empty())
        reportError(command, remedy);
}
} // namespace

HeadlessSession::HeadlessSession(const DeviceOptions& options)
    : timeout_(options.timeout), deviceName_(deviceName(options)),
      unit_(std::make_unique<D2XXUnit>(makeLinkBackend(options.link, clock_))),
      trs_(std::make_unique<TRS>(clock_, *unit_, options.settingsPath.string(),
                                 options.safetyPath.string(), procs_)) {
    installInterruptHandler();
    trs_->decimalSeparator = localeDecimalSeparator();
    trs_->requestRebuild(); // as the main window does when it is created
    trs_->beginRun();
}

HeadlessSession::~HeadlessSession() {
    end();
}

bool HeadlessSession::runUntil(const std::function<bool()>& done, std::optional<Millis> timeout,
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

bool HeadlessSession::quiet() const {
    RequestSet pending = trs_->requests;
    pending.remove(code::StatusPoll);
    return !trs_->awaitingAck && trs_->commandQueue.empty() && pending.empty() &&
           trs_->windowRequestsEmpty() && !trs_->settingsLoaded;
}

bool HeadlessSession::waitForApparatus() {
    // The timeout bounds the wait for an answer; reading the image (and correcting an
    // invalid one, which reconnects) then takes a few seconds more.
    if (!runUntil([&] { return bool(trs_->online); }, timeout_))
        return false;
    return runUntil(
        [&] {
            const auto& marker = trs_->settingsImage.marker;
            return trs_->online && marker[0] == 'W' && marker[1] == 'W' && quiet();
        },
        settingUpTime);
}

std::optional<int> HeadlessSession::connectOrReport(std::string_view command) {
    if (waitForApparatus())
        return std::nullopt;
    if (interrupted()) {
        reportError(command, "interrupted while waiting for the apparatus");
        return exitFailure;
    }
    const LinkError cause = unit_->backend().lastError();
    reportError(command, "no apparatus answered on " + deviceName_ + " within " +
                             toFileText(timeout_ / 1000.0) + " s" +
                             (cause ? "; " + describeLinkError(cause) : ""));
    reportRemedy(command, cause);
    return exitNoApparatus;
}

int HeadlessSession::settingUpFailed(std::string_view command) {
    if (!trs_->connected) {
        reportError(command, "the link to the apparatus was lost before the measurement");
        reportLinkCause(command);
        return exitLinkLost;
    }
    if (interrupted())
        reportError(command, "interrupted before the measurement");
    return exitFailure;
}

void HeadlessSession::reportLinkCause(std::string_view command) const {
    const LinkError cause = unit_->backend().lastError();
    if (!cause)
        return;
    reportError(command, describeLinkError(cause));
    reportRemedy(command, cause);
}

bool HeadlessSession::hvWithinLimit(std::string_view command, int volts) {
    const auto& image = trs_->settingsImage;
    if (!image.hvLimitOn || volts <= image.hvLimit * 4)
        return true;
    reportError(command, "--hv " + std::to_string(volts) + ": above the apparatus's HV limit of " +
                             std::to_string(image.hvLimit * 4) + " V");
    return false;
}

bool HeadlessSession::postAndWait(int bit) {
    trs_->postRequest(bit);
    return runUntil([&] { return !trs_->connected || quiet(); }) && trs_->connected;
}

void HeadlessSession::end() {
    if (ended_)
        return;
    ended_ = true;
    trs_->endOfThread();
}

} // namespace kavro::cli
