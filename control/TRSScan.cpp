// The scan state machine, the readings and the estimate of the remaining time.
#include "control/Codes.h"
#include "control/TRS.h"
#include "control/WindowProcs.h"
#include "core/NumberText.h"

#include <cstdlib>

namespace kavro {

namespace {
std::string minutesText(std::int32_t minutes) {
    return minutes >= 1 ? std::to_string(minutes) + " min." : "<1 min.";
}
} // namespace

std::int32_t TRS::liveRegionCount() const {
    auto guard = liveRecord->lock();
    return liveRecord->roiCount;
}

PositionSpan TRS::regionOrSpan(std::int32_t roi) const {
    auto guard = liveRecord->lock();
    return liveRecord->roiBounds(roi).value_or(PositionSpan{});
}

void TRS::runStateProcedure() {
    const ScanState s = scanState;
    if (s != ScanState::Repositioning && s != ScanState::MovingArm)
        updateEstimate();
    // A scan's readings are copied as soon as it ends, not at the next turn.
    if (s == ScanState::Idle && scanWasRunning_)
        writeSafetyCopy();
    scanWasRunning_ = s != ScanState::Idle;
    procs_.refreshScanState(*this);
}

void TRS::startScan() {
    if (runActive)
        return;
    if (scanState == ScanState::Idle) {
        scanRoi = liveRegionCount() > 0 ? 0 : -1;
        targetPosition = regionOrSpan(scanRoi).start;
        queueApproach();
        scanState = ScanState::Repositioning;
    }
    requests.remove(code::StartScan);
    runStateProcedure();
}

void TRS::pauseScan() {
    if (runActive) {
        if (scanState != ScanState::Idle) {
            commandQueue.push({code::IdleGate, code::Stop});
            const ScanState s = scanState;
            scanState = (s == ScanState::Unconditional || s == ScanState::MovingArm)
                            ? ScanState::UnconditionalPaused
                            : ScanState::Paused;
        }
    } else {
        if (scanState == ScanState::Idle)
            scanState = ScanState::UnconditionalPaused;
        commandQueue.push(code::IdleGate);
    }
    requests.remove(code::Pause);
    runStateProcedure();
}

void TRS::resumeScan() {
    if (runActive) {
        requests.remove(code::Resume);
        return;
    }
    if (scanState == ScanState::UnconditionalPaused) {
        if (!alignStart()) {
            scanState = ScanState::Idle;
        } else {
            targetPosition = regionOrSpan(-1).end;
            queueCountRun();
            scanState = ScanState::Unconditional;
        }
    }
    if (scanState == ScanState::Paused) {
        targetPosition = regionOrSpan(scanRoi).end;
        if (!alignStart()) {
            scanState = ScanState::Idle;
        } else {
            queueCountRun();
            scanState = ScanState::Scanning;
        }
    }
    runStateProcedure();
    requests.remove(code::Resume);
}

void TRS::stopScan() {
    if (runActive) {
        requests.remove(code::Resume);
        requests.remove(code::StartScan);
        commandQueue.push({code::Stop, code::IdleGate});
        requests.remove(code::Stop);
        scanState = ScanState::Idle;
        coarseCalibrating = rescanAfterCalibration = false;
        return;
    }
    if (scanState == ScanState::Paused || scanState == ScanState::UnconditionalPaused)
        scanState = ScanState::Idle;
    requests.remove(code::Stop);
    runStateProcedure();
}

bool TRS::endShortOfTheTarget() const {
    const ScanState s = scanState;
    const bool stopAsked =
        s == ScanState::Idle || s == ScanState::Paused || s == ScanState::UnconditionalPaused;
    return runActive && !coarseCalibrating && !stopAsked && runFirstReport &&
           std::abs(armPosition - runTarget) > runMargin;
}

void TRS::endOfRun() {
    // An end while the run's last report stands more than a step short of its target, and
    // no stop was asked for, is a byte the line made into a 3: taken, the thread would send
    // the next run while the apparatus still runs this one, and count from where the arm
    // happens to be. The run goes on; were it truly over, its silence is a lost link.
    if (endShortOfTheTarget()) {
        ++lineNoise;
        return;
    }
    if (adjusting) {
        adjusting = false;
        runStateProcedure();
        runActive = false;
        return;
    }
    if (coarseCalibrating) {
        coarseCalibrating = false;
        runStateProcedure();
        if (rescanAfterCalibration) {
            requests.add(code::StartScan);
            rescanAfterCalibration = false;
        }
        runActive = false;
        return;
    }
    switch (scanState.load()) {
    case ScanState::Scanning:
        ++scanRoi;
        if (scanRoi < liveRegionCount()) {
            targetPosition = regionOrSpan(scanRoi).start;
            queueApproach();
            scanState = ScanState::Repositioning;
        } else {
            commandQueue.push(code::IdleGate);
            scanState = ScanState::Idle;
        }
        break;
    case ScanState::Paused:
        if (currentPosition() == regionOrSpan(scanRoi).end) {
            commandQueue.push(code::IdleGate);
            scanState = ScanState::Idle;
        }
        break;
    case ScanState::Repositioning:
        if (!alignStart()) {
            scanState = ScanState::Idle;
        } else {
            targetPosition = regionOrSpan(scanRoi).end;
            queueCountRun();
            scanState = ScanState::Scanning;
        }
        break;
    case ScanState::Unconditional:
    case ScanState::MovingArm:
        commandQueue.push(code::IdleGate);
        scanState = ScanState::Idle;
        break;
    case ScanState::UnconditionalPaused:
        if (currentPosition() - effectiveOffset() == settingsImage.armMaxStored) {
            commandQueue.push(code::IdleGate);
            scanState = ScanState::Idle;
        }
        break;
    case ScanState::Idle:
        break;
    }
    runStateProcedure();
    runActive = false;
}

void TRS::apparatusStopped() {
    ++apparatusStops;
    // The run is over: an apparatus that stops on its own may send no end of run after
    // it, and a run believed active would hold back every later start, the idle poll and
    // the end of the thread. A 3 that still follows finds nothing to end.
    runActive = false;
    adjusting = false;
    commandQueue.push(code::Stop);
    coarseCalibrating = false;
    if (!rescanAfterCalibration) {
        commandQueue.push(code::IdleGate);
        scanState = ScanState::Idle;
        runStateProcedure();
    }
}

void TRS::storeReading(double rate) {
    countRate = rate;
    intensityText = formatFixed(countRate, 2, decimalSeparator) + " cps ";
    if (counting(scanState)) {
        postponeHvOff();
        const std::int32_t i = armPosition - lowerLimitPosition();
        if (i >= 0 && i <= settingsImage.armMaxStored - settingsImage.armMinStored) {
            bool wasModified;
            std::int32_t origin;
            {
                auto guard = liveRecord->lock();
                wasModified = liveRecord->modified;
                liveRecord->storeReading(i, toReal6Clamped(rate));
                origin = liveRecord->viewOrigin();
            }
            readingsSinceSafetyCopy_ = true;
            if (!wasModified)
                procs_.lockRecordSettings(*this);
            const std::int32_t p = armPosition - origin + effectiveOffset();
            if (firstCountedPos == -1)
                firstCountedPos = p;
            lastCountedPos = p;
        }
    }
    statusDirty = true;
}

std::int64_t TRS::estimateMillis() const {
    const std::int32_t d = settingsImage.dwell;
    const std::int32_t k = settingsImage.angularStep > 0 ? settingsImage.angularStep : 1;
    const std::int32_t p = armPosition;
    std::int64_t travel = 0, steps = 0;
    const ScanState s = scanState;
    if (s == ScanState::Unconditional || s == ScanState::UnconditionalPaused) {
        const std::int32_t upper = upperLimitPosition();
        travel = upper - p;
        steps = upper / k - p / k;
    } else {
        auto guard = liveRecord->lock();
        const std::int32_t count = liveRecord->roiCount;
        // In idle the estimate is of the scan a start would run, from its first region.
        const std::int32_t first = s == ScanState::Idle ? (count > 0 ? 0 : -1) : scanRoi;
        // The arm also travels, without counting, to the first region's start and from each
        // region's end to the next one's start; a class waits for that as well.
        std::int32_t at = p;
        for (std::int32_t i = first; i < count || i == -1; ++i) {
            const auto bounds = liveRecord->roiBounds(i);
            if (!bounds)
                break;
            std::int32_t start = bounds->start;
            const std::int32_t end = bounds->end;
            if (s != ScanState::Idle) {
                if (end < p)
                    continue;
                if (start < p)
                    start = p;
            }
            travel += std::abs(start - at) + end - start;
            steps += end / k - start / k;
            at = end;
        }
    }
    return (travel - steps) * 20 + steps * d * 100;
}

void TRS::updateEstimate() {
    const std::int32_t seconds = estimateSeconds();
    remainingMinutes = seconds / 60;
    scanEndTime = clock_.now() + Millis(seconds) * 1000;
    remainingText = minutesText(remainingMinutes);
}

void TRS::showIdleEstimate() {
    updateEstimate();
    procs_.showIdleEstimate(*this);
}

void TRS::updateRemaining() {
    const auto m = std::int32_t((scanEndTime - clock_.now()) / 60000);
    if (m != remainingMinutes) {
        remainingMinutes = m;
        remainingText = minutesText(m);
        procs_.showRemaining(*this);
    }
}

} // namespace kavro
