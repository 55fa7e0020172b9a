#include "headless/ScanRun.h"

#include "control/Codes.h"

#include <cmath>

namespace kavro {

namespace {
// How long a stopped run may take to report its end after an interrupt.
constexpr Millis stopGrace = 10000;

bool scanRequested(const TRS& trs) {
    return trs.requestPending(code::StartScan) || trs.requestPending(code::StartAfterCalibration) ||
           trs.requests.contains(code::StartScan) ||
           trs.requests.contains(code::StartAfterCalibration) ||
           trs.requests.contains(code::CoarseCalibration) || trs.coarseCalibrating;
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
    if (!session.postIfGiven(trs.dwellParam, plan.dwellTenths, code::Dwell) ||
        !session.postIfGiven(trs.stepParam, plan.step, code::AngularStep))
        return false;
    if (plan.hvVolts) {
        if (!session.hvWithinLimit(command, *plan.hvVolts))
            return false;
        trs.hvParam = std::uint8_t(*plan.hvVolts / 4);
        if (!session.postAndWait(code::SetHv))
            return false;
    }
    if (!postFilterPlan(session, plan))
        return false;
    if (!trs.hvOn && !session.postAndWait(code::HvOn))
        return false;
    {
        auto guard = trs.liveRecord->lock();
        trs.liveRecord->replaceRois(regions);
    }
    trs.storeRoisInImage();
    trs.requestRebuild(); // the scan runs on a fresh live record
    return session.runUntil([&] { return !trs.connected || session.quiet(); }) && trs.connected;
}

void runScan(ControlSession& session) {
    TRS& trs = session.trs();
    trs.postRequest(trs.settingsImage.autoCoarse ? code::StartAfterCalibration : code::StartScan);
    waitForIdle(session);
}

void waitForIdle(ControlSession& session) {
    TRS& trs = session.trs();
    std::optional<Millis> stoppingSince;
    session.runUntil(
        [&] {
            if (!trs.connected)
                return true;
            if (session.interrupted()) {
                if (!stoppingSince)
                    stoppingSince = session.clock().now();
                if (session.clock().now() - *stoppingSince > stopGrace)
                    return true;
                const bool stopPending =
                    trs.requestPending(code::Stop) || trs.requests.contains(code::Stop);
                if ((trs.scanState != ScanState::Idle || trs.coarseCalibrating) && !stopPending)
                    trs.postRequest(code::Stop);
            }
            return !scanRequested(trs) && trs.scanState == ScanState::Idle && !trs.runActive &&
                   session.quiet();
        },
        std::nullopt, false);
}

} // namespace kavro
