// The scan state machine, the readings and the estimate of the remaining time.
#include "control/Codes.h"
#include "control/TRS.h"
#include "control/WindowProcs.h"
#include "core/NumberText.h"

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
    const int s = scanState;
    if (s == 0 || s == 1 || s == 2 || s == 4 || s == 6)
        updateEstimate();
    procs_.refreshScanState(*this);
}

void TRS::startScan() {
    if (runActive)
        return;
    if (scanState == 0) {
        scanRoi = liveRegionCount() > 0 ? 0 : -1;
        targetPosition = regionOrSpan(scanRoi).start;
        queueApproach();
        scanState = 3;
    }
    requests.remove(code::StartScan);
    runStateProcedure();
}

void TRS::pauseScan() {
    if (runActive) {
        if (scanState != 0) {
            commandQueue.push({code::IdleGate, code::Stop});
            scanState = (scanState == 4 || scanState == 5) ? 6 : 2;
        }
    } else {
        if (scanState == 0)
            scanState = 6;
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
    if (scanState == 6) {
        if (!alignStart()) {
            scanState = 0;
        } else {
            targetPosition = regionOrSpan(-1).end;
            queueCountRun();
            scanState = 4;
        }
    }
    if (scanState == 2) {
        targetPosition = regionOrSpan(scanRoi).end;
        if (!alignStart()) {
            scanState = 0;
        } else {
            queueCountRun();
            scanState = 1;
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
        scanState = 0;
        coarseCalibrating = rescanAfterCalibration = false;
        return;
    }
    if (scanState == 2 || scanState == 6)
        scanState = 0;
    requests.remove(code::Stop);
    runStateProcedure();
}

void TRS::endOfRun() {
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
    case 1:
        ++scanRoi;
        if (scanRoi < liveRegionCount()) {
            targetPosition = regionOrSpan(scanRoi).start;
            queueApproach();
            scanState = 3;
        } else {
            commandQueue.push(code::IdleGate);
            scanState = 0;
        }
        break;
    case 2:
        if (currentPosition() == regionOrSpan(scanRoi).end) {
            commandQueue.push(code::IdleGate);
            scanState = 0;
        }
        break;
    case 3:
        if (!alignStart()) {
            scanState = 0;
        } else {
            targetPosition = regionOrSpan(scanRoi).end;
            queueCountRun();
            scanState = 1;
        }
        break;
    case 4:
    case 5:
        commandQueue.push(code::IdleGate);
        scanState = 0;
        break;
    case 6:
        if (currentPosition() - effectiveOffset() == settingsImage.armMaxStored) {
            commandQueue.push(code::IdleGate);
            scanState = 0;
        }
        break;
    default:
        break;
    }
    runStateProcedure();
    runActive = false;
}

void TRS::apparatusStopped() {
    commandQueue.push(code::Stop);
    coarseCalibrating = false;
    if (!rescanAfterCalibration) {
        commandQueue.push(code::IdleGate);
        scanState = 0;
        runStateProcedure();
    }
}

void TRS::storeReading(double rate) {
    countRate = rate;
    intensityText = formatFixed(countRate, 2, decimalSeparator) + " cps ";
    if (scanState == 1 || scanState == 4) {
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
    const int s = scanState;
    if (s == 4 || s == 6) {
        const std::int32_t upper = upperLimitPosition();
        travel = upper - p;
        steps = upper / k - p / k;
    } else {
        auto guard = liveRecord->lock();
        const std::int32_t count = liveRecord->roiCount;
        // In idle the estimate is of the scan a start would run, from its first region.
        const std::int32_t first = s == 0 ? (count > 0 ? 0 : -1) : scanRoi;
        for (std::int32_t i = first; i < count || i == -1; ++i) {
            const auto bounds = liveRecord->roiBounds(i);
            if (!bounds)
                break;
            std::int32_t start = bounds->start;
            const std::int32_t end = bounds->end;
            if (s != 0) {
                if (end < p)
                    continue;
                if (start < p)
                    start = p;
            }
            travel += end - start;
            steps += end / k - start / k;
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
