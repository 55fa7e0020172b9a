// Arm position, moves, alignment of a start to the angular step, calibration and limits.
#include "control/Codes.h"
#include "control/TRS.h"
#include "control/WindowProcs.h"
#include "core/NumberText.h"

namespace kavro {

void TRS::positionReply(std::int32_t p) {
    armPosition = p + effectiveOffset();
    settingsImage.lastPosition = std::int16_t(p);
    settingsImage.lastPositionCopy = std::int16_t(p);
    atLimit = armPosition == lowerLimitPosition() || armPosition == upperLimitPosition();
    armText = formatNumbers("%.2f deg. ", decimalSeparator, {armPosition / 20.0});
    statusDirty = true;
    // Two reports in a row off the run's way (one may be a position the line damaged) mean
    // the apparatus runs something else: as with any exchange gone wrong, the link is
    // opened again, which resets the apparatus and keeps the readings taken.
    if (runActive && !runFirstReport) {
        runFirstReport = armPosition;
    } else if (runActive) {
        const bool off = armPosition < std::min(*runFirstReport, runTarget) - runMargin ||
                         armPosition > std::max(*runFirstReport, runTarget) + runMargin;
        reportsOffTheRun = off ? reportsOffTheRun + 1 : 0;
        if (reportsOffTheRun >= 2)
            throw LinkLost{};
    }
}

bool TRS::alignStart() {
    std::int32_t k;
    {
        auto guard = liveRecord->lock();
        k = liveRecord->angularStep;
    }
    if (k <= 1)
        return true;
    std::int32_t p = armPosition;
    const std::int32_t rest = p % k; // with the sign of p
    if (rest != 0)
        p += k == 2 ? 1 : k - rest;
    if (p > effectiveOffset() + settingsImage.armMaxStored)
        return false;
    if (p != armPosition) {
        alignedStart = p;
        commandQueue.push({code::FastGate, code::AlignTarget, code::AlignRun});
    }
    return true;
}

bool TRS::applyLimits() {
    const std::int32_t minStored = settingsImage.armMinStored;
    {
        std::lock_guard imageGuard(imageMutex_);
        std::uint8_t kept = 0;
        for (std::uint8_t i = 0; i < settingsImage.roiCount && i < settingsImage.rois.size(); ++i)
            if (settingsImage.rois[i].start >= minStored)
                settingsImage.rois[kept++] = settingsImage.rois[i];
        settingsImage.roiCount = kept;
    }

    auto guard = liveRecord->lock();
    const auto span = liveRecord->roiBounds(-1).value();
    if (span.start == minStored && span.end == settingsImage.armMaxStored) {
        std::vector<Roi> keep;
        for (std::uint8_t i = 0; i < liveRecord->roiCount; ++i) {
            const Roi& r = liveRecord->rois[i];
            if (r.start >= minStored && r.end >= minStored)
                keep.push_back(r);
        }
        liveRecord->replaceRois(keep);
        return false;
    }
    settingsLoaded = true;
    armMin = settingsImage.armMinStored;
    armMax = settingsImage.armMaxStored;
    return true;
}

} // namespace kavro
