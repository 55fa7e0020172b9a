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
            image.hvLimit = params_.hvLimitParam;
            break;
        case code::HvLimitOn:
            image.hvLimitOn = params_.hvLimitOnParam;
            break;
        case code::Dwell:
            if (image.angularStep == 0)
                image.angularStep = 1;
            image.dwell = std::uint16_t(params_.dwellParam);
            live.dwellTime = params_.dwellParam;
            break;
        case code::AngularStep:
            image.angularStep = std::uint16_t(params_.stepParam);
            live.angularStep = params_.stepParam;
            break;
        case code::RangeChoice:
            image.rangeChoice = params_.rangeChoiceParam;
            return;
        case code::Radiator:
            image.radiator = params_.radiatorParam;
            live.radiator = params_.radiatorParam;
            break;
        case code::Filter:
            image.filter = params_.filterParam;
            live.filter = params_.filterParam;
            break;
        case code::DetectorPos:
            image.detectorPos = params_.detectorPosParam;
            live.detectorPos = params_.detectorPosParam;
            break;
        case code::FilterThickness:
            image.filterThickness = toReal6Clamped(params_.filterThicknessParam);
            live.filterThickness = image.filterThickness;
            break;
        case code::CountTime:
            image.countTime = params_.countTimeParam;
            return;
        case code::AutoCoarse:
            image.autoCoarse = params_.autoCoarseParam;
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
