#include "headless/ScalarRun.h"

#include "control/Codes.h"

namespace kavro {

namespace {
// How long an aborted count may take to report its end after an interrupt.
constexpr Millis abortGrace = 10000;
constexpr Millis tubeCurrentWait = 3000;
} // namespace

bool applyScalarSettings(ControlSession& session, std::string_view command,
                         const ScalarPlan& plan) {
    TRS& trs = session.trs();
    const auto post = [&](auto& field, const auto& value, int bit) {
        return session.postIfGiven(field, value, bit);
    };
    if (plan.hvVolts && !session.hvWithinLimit(command, *plan.hvVolts))
        return false;
    const std::optional<std::uint8_t> hv =
        plan.hvVolts ? std::optional<std::uint8_t>(std::uint8_t(*plan.hvVolts / 4)) : std::nullopt;
    return post(trs.countTimeParam, plan.countTime, code::CountTime) &&
           post(trs.hvParam, hv, code::SetHv) &&
           post(trs.radiatorParam, plan.radiator, code::Radiator) &&
           post(trs.detectorPosParam, plan.detectorPos, code::DetectorPos) &&
           postFilterPlan(session, plan) && (trs.hvOn || session.postAndWait(code::HvOn));
}

void waitForTubeCurrent(ControlSession& session, std::optional<int> expectedUa) {
    const TRS& trs = session.trs();
    session.runUntil(
        [&] { return expectedUa ? trs.tubeCurrent == *expectedUa : !trs.currentText.empty(); },
        tubeCurrentWait);
}

ScalarOutcome measureScalar(ControlSession& session, HeadlessWindowProcs& procs, bool& gotRow) {
    TRS& trs = session.trs();
    gotRow = false;
    procs.scalarAborted = false;
    trs.postRequest(code::ScalarCount);
    std::optional<Millis> abortedAt;
    session.runUntil(
        [&] {
            if (gotRow || procs.scalarAborted || !trs.connected)
                return true;
            if (session.interrupted()) {
                if (!abortedAt) {
                    abortedAt = session.clock().now();
                    trs.postRequest(code::EndScalarWait);
                }
                return session.clock().now() - *abortedAt > abortGrace;
            }
            return false;
        },
        std::nullopt, false);
    if (!trs.connected)
        return ScalarOutcome::LinkLost;
    if (gotRow)
        return ScalarOutcome::Row;
    return abortedAt ? ScalarOutcome::Interrupted : ScalarOutcome::Failed;
}

} // namespace kavro
