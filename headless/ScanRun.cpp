#include "headless/ScanRun.h"

#include "control/Codes.h"
#include "core/HighVoltage.h"

#include <cmath>

namespace kavro {

namespace {
// How long a stopped run may take to report its end after an interrupt.
constexpr Millis stopGrace = 10000;

bool scanRequested(const OperatorPort& port) {
    return port.outstanding(code::StartScan) || port.outstanding(code::StartAfterCalibration) ||
           port.outstanding(code::CoarseCalibration) || port.view().coarseCalibrating;
}
} // namespace

std::optional<int> angularStepFor(double degrees) {
    for (int step : {1, 2, 4, 10})
        if (std::abs(degrees - step * 0.05) < 1e-9)
            return step;
    return std::nullopt;
}

bool prepareScan(ControlSession& session, std::string_view command, const ScanPlan& plan,
                 const std::vector<Roi>& regions) {
    TRS& trs = session.trs();
    if (!session.postIfGiven(plan.dwellTenths, &OperatorPort::postDwell) ||
        !session.postIfGiven(plan.step, &OperatorPort::postAngularStep))
        return false;
    if (plan.hvVolts) {
        if (!session.hvWithinLimit(command, *plan.hvVolts))
            return false;
        const auto hv = HighVoltage::fromVolts(*plan.hvVolts);
        if (!session.postAndWait([&](OperatorPort& port) { port.postHv(hv); }))
            return false;
    }
    if (!postFilterPlan(session, plan))
        return false;
    if (!session.view().hvOn &&
        !session.postAndWait([](OperatorPort& port) { port.postHvSwitch(true); }))
        return false;
    {
        auto guard = trs.liveRecord->lock();
        trs.liveRecord->replaceRois(regions);
    }
    session.port().storeRoisInImage();
    session.port().requestRebuild(); // the scan runs on a fresh live record
    return session.runUntil([&] { return !session.view().connected || session.quiet(); }) &&
           session.view().connected;
}

ScanOutcome runScan(ControlSession& session) {
    const std::int32_t stopsBefore = session.view().apparatusStops;
    session.port().postStartScan();
    waitForIdle(session);
    const ThreadView view = session.view();
    if (!view.connected)
        return ScanOutcome::LinkLost;
    if (view.apparatusStops != stopsBefore)
        return ScanOutcome::ApparatusStopped;
    return session.interrupted() ? ScanOutcome::Interrupted : ScanOutcome::Completed;
}

void waitForIdle(ControlSession& session) {
    OperatorPort& port = session.port();
    std::optional<Millis> stoppingSince;
    session.runUntil(
        [&] {
            const ThreadView view = port.view();
            if (!view.connected)
                return true;
            if (session.interrupted()) {
                if (!stoppingSince)
                    stoppingSince = session.clock().now();
                if (session.clock().now() - *stoppingSince > stopGrace)
                    return true;
                if ((view.scanState != ScanState::Idle || view.coarseCalibrating) &&
                    !port.outstanding(code::Stop))
                    port.postStop();
            }
            return !scanRequested(port) && view.scanState == ScanState::Idle && !view.runActive &&
                   session.quiet();
        },
        std::nullopt, false);
}

} // namespace kavro
