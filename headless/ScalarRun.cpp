#include "headless/ScalarRun.h"

#include "core/HighVoltage.h"

namespace kavro {

namespace {
// How long an aborted count may take to report its end after an interrupt.
constexpr Millis abortGrace = 10000;
constexpr Millis tubeCurrentWait = 3000;
} // namespace

bool applyScalarSettings(ControlSession& session, std::string_view command,
                         const ScalarPlan& plan) {
    if (plan.hvVolts && !session.hvWithinLimit(command, *plan.hvVolts))
        return false;
    const std::optional<HighVoltage> hv =
        plan.hvVolts ? std::optional(HighVoltage::fromVolts(*plan.hvVolts)) : std::nullopt;
    return session.postIfGiven(plan.countTime, &OperatorPort::postCountTime) &&
           session.postIfGiven(hv, &OperatorPort::postHv) &&
           session.postIfGiven(plan.radiator, &OperatorPort::postRadiator) &&
           session.postIfGiven(plan.detectorPos, &OperatorPort::postDetectorPos) &&
           postFilterPlan(session, plan) &&
           (session.view().hvOn ||
            session.postAndWait([](OperatorPort& port) { port.postHvSwitch(true); }));
}

void waitForTubeCurrent(ControlSession& session, std::optional<int> expectedUa) {
    const TRS& trs = session.trs();
    session.runUntil(
        [&] {
            return expectedUa ? session.view().tubeCurrentMicroamperes == *expectedUa
                              : !trs.currentText.empty();
        },
        tubeCurrentWait);
}

ScalarOutcome measureScalar(ControlSession& session, HeadlessWindowProcs& procs, bool& gotRow) {
    gotRow = false;
    procs.scalarAborted = false;
    session.port().postScalarCount();
    std::optional<Millis> abortedAt;
    session.runUntil(
        [&] {
            if (gotRow || procs.scalarAborted || !session.view().connected)
                return true;
            if (session.interrupted()) {
                if (!abortedAt) {
                    abortedAt = session.clock().now();
                    session.port().postEndScalarWait();
                }
                return session.clock().now() - *abortedAt > abortGrace;
            }
            return false;
        },
        std::nullopt, false);
    if (!session.view().connected)
        return ScalarOutcome::LinkLost;
    if (gotRow)
        return ScalarOutcome::Row;
    return abortedAt ? ScalarOutcome::Interrupted : ScalarOutcome::Failed;
}

} // namespace kavro
