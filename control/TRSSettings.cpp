// Settings carried into the image and the live record, scalar results, tube current.
#include "control/Codes.h"
#include "control/TRS.h"
#include "control/WindowProcs.h"
#include "link/Protocol.h"

namespace kavro {

void TRS::applySetting(std::uint8_t command) {
    auto& image = settingsImage;
    {
        auto guard = liveRecord->lock();
        trecdata& live = *liveRecord;
        switch (command) {
        case code::HvLimit:
            image.hvLimit = hvLimitParam;
            break;
        case code::HvLimitOn:
            image.hvLimitOn = hvLimitOnParam;
            break;
        case code::Dwell:
            if (image.angularStep == 0)
                image.angularStep = 1;
            image.dwell = std::uint16_t(dwellParam);
            live.dwellTime = dwellParam;
            break;
        case code::AngularStep:
            image.angularStep = std::uint16_t(stepParam);
            live.angularStep = stepParam;
            break;
        case code::RangeChoice:
            image.rangeChoice = rangeChoiceParam;
            return;
        case code::Radiator:
            image.radiator = radiatorParam;
            live.radiator = radiatorParam;
            break;
        case code::Filter:
            image.filter = filterParam;
            live.filter = filterParam;
            break;
        case code::DetectorPos:
            image.detectorPos = detectorPosParam;
            live.detectorPos = detectorPosParam;
            break;
        case code::FilterThickness:
            image.filterThickness = toReal6Clamped(filterThicknessParam);
            live.filterThickness = image.filterThickness;
            break;
        case code::CountTime:
            image.countTime = countTimeParam;
            return;
        case code::AutoCoarse:
            image.autoCoarse = autoCoarseParam;
            return;
        default:
            return;
        }
    }
    if (command >= code::Radiator && command <= code::FilterThickness)
        unit_.backend().benchChosen(
            {image.radiator, image.filter, image.detectorPos, fromReal6(image.filterThickness)});
    procs_.showSettingChange(*this);
}

void TRS::scalarResult(const std::uint8_t* digits) {
    // A result the line corrupted is as lost as one the apparatus failed to measure; the
    // wait for it ends either way.
    const auto rate = digits ? decodeScalarResult(digits) : std::nullopt;
    if (!rate) {
        procs_.abortScalarWait(*this);
        return;
    }
    scalarRate = *rate;
    procs_.appendResultRow(*this);
    postponeHvOff();
}

void TRS::tubeCurrentReply(std::int32_t microamperes) {
    tubeCurrent = microamperes;
    currentText = std::to_string(microamperes) + " \u00b5A ";
    bool changed;
    {
        auto guard = liveRecord->lock();
        changed = fromReal6(liveRecord->tubeCurrent) != microamperes;
        if (changed)
            liveRecord->tubeCurrent = toReal6Clamped(microamperes);
    }
    if (changed)
        procs_.showSettingChange(*this);
    statusDirty = true;
}

} // namespace kavro
