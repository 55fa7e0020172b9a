// The settings image, the live record built from it, and the safety copy.
#include "control/Codes.h"
#include "control/TRS.h"
#include "control/WindowProcs.h"
#include "core/HighVoltage.h"
#include "core/NumberText.h"
#include "link/Protocol.h"
#include "scan/EntryText.h"
#include "scan/ScanFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kavro {

SettingsImage TRS::imageCopy() const {
    std::lock_guard guard(imageMutex_);
    return settingsImage;
}

void TRS::imageReply(const std::uint8_t* bytes) {
    if (!imageAwaited_) {
        ++lineNoise;
        return;
    }
    imageAwaited_ = false;
    const auto read =
        SettingsImage::fromReply(std::span<const std::uint8_t, imageSize>(bytes, imageSize));
    if (read != imageRead_) {
        // No checksum guards the image on the line: a byte lost, doubled or changed makes a
        // valid image invalid, and the correction would overwrite the apparatus's settings
        // with the factory ones; or it changes a setting (a dwell of 15.2 s for 1.0 s) that
        // the end of the thread would write into the apparatus. An image is taken once two
        // reads in a row agree; a line that gives no two alike in three reads is no line
        // to take it from.
        if (++imageReads_ >= maxImageReads)
            throw LinkLost{};
        imageRead_ = read;
        commandQueue.pushFront(code::ReadImage);
        return;
    }
    imageRead_.reset();
    imageReads_ = 0;
    {
        std::lock_guard guard(imageMutex_);
        settingsImage = read;
        settingsImage.mendSettings(); // and so it is written back mended
    }
    settingsImage.hvSetting = 95;
    settingsImage.angleOffset = 0;
    settingsImage.radiator = 0;
    armMin = settingsImage.armMinStored;
    armMax = settingsImage.armMaxStored;
    // After a lost link the live record may hold the readings of the interrupted scan; a
    // rebuild, for a valid image or a corrected one, would throw them away unsaved.
    const bool keepLive = liveModified();
    if (settingsImage.isValid()) {
        if (keepLive)
            takeLiveRecordSettings();
        params_.hvParam = settingsImage.hvSetting;
        if (!keepLive)
            settingsLoaded = true;
        showStoredSettings();
        return;
    }
    commandQueue.push(code::CorrectImage);
    params_.offsetParam = 0;
    settingsImage.applyArmDefaults();
    requests.add(code::SetOffset);
    if (!keepLive)
        settingsLoaded = true;
    armMin = 300;
    armMax = 2400;
    params_.hvParam = settingsImage.hvSetting;
}

void TRS::correctImage() {
    {
        std::lock_guard guard(imageMutex_);
        settingsImage.applyCorrectionDefaults();
    }
    const auto sequence = correctionSequence(imageCopy());
    if (liveModified())
        takeLiveRecordSettings();
    else
        procs_.rebuildLiveRecord(*this);
    showStoredSettings();
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        send(sequence[i].bytes);
        if (i == 0)
            procs_.showCorrecting(*this);
        clock_.sleepFor(sequence[i].pauseAfter);
    }
    throw LinkLost{}; // closes the link; the next pass reconnects and reads the image
}

void TRS::takeLiveRecordSettings() {
    // The apparatus's image predates the kept readings (it is written back only at the
    // end), so its settings are not theirs. The record's win until Reset: the windows show
    // them, and the HV sent next and the scan that follows use them.
    storeRoisInImage();
    auto guard = liveRecord->lock();
    std::lock_guard imageGuard(imageMutex_);
    settingsImage.dwell = std::uint16_t(liveRecord->dwellTime);
    settingsImage.angularStep = std::uint16_t(liveRecord->angularStep);
    settingsImage.hvSetting = std::uint8_t(std::lround(std::clamp(
        fromReal6(liveRecord->detectorVoltage) / HighVoltage::voltsPerUnit, 0.0, 255.0)));
    settingsImage.rangeChoice = liveRecord->rangeChoice;
    settingsImage.radiator = liveRecord->radiator;
    settingsImage.filter = liveRecord->filter;
    settingsImage.detectorPos = liveRecord->detectorPos;
    settingsImage.filterThickness = liveRecord->filterThickness;
}

void TRS::showStoredSettings() {
    procs_.showStoredSettings(*this);
    // The texts of the previous settings no longer hold.
    armText.clear();
    intensityText.clear();
    currentText.clear();
    voltageText.clear();
}

std::unique_ptr<trecdata> TRS::buildLiveRecordFromImage() {
    std::lock_guard imageGuard(imageMutex_);
    auto& image = settingsImage;
    // An apparatus's image may claim more regions than it has room for; the count is
    // mended here so it is also written back mended.
    image.roiCount = std::uint8_t(std::min<std::size_t>(image.roiCount, SettingsImage::maxRois));
    auto record = std::make_unique<trecdata>(image.angularStep, armMin, armMax, image.angleOffset,
                                             image.dwell);
    record->offsetEnabled = image.offsetEnabled != 0;
    record->setDetectorVoltage(image.hvSetting);
    record->setRangeChoice(image.rangeChoice);
    record->radiator = image.radiator;
    record->filter = image.filter;
    record->detectorPos = image.detectorPos;
    record->filterThickness = image.filterThickness;
    for (std::size_t i = 0; i < image.roiCount; ++i)
        record->addRoi(image.rois[i].start, image.rois[i].end);
    return record;
}

void TRS::rebuildLiveRecord() {
    auto fresh = buildLiveRecordFromImage();
    auto old = std::move(liveRecord);
    if (old) {
        auto guard = old->lock(); // no other user is inside it as it goes
    }
    liveRecord = std::move(fresh);
}

void TRS::storeRoisInImage() {
    RoiCopy copy;
    {
        auto guard = liveRecord->lock();
        copy = liveRecord->copyRois();
    }
    std::lock_guard guard(imageMutex_);
    settingsImage.roiCount = copy.count;
    for (std::size_t i = 0; i < SettingsImage::maxRois; ++i) {
        const auto* b = copy.bytes.data() + 4 * i;
        settingsImage.rois[i].start = std::int16_t(b[0] | b[1] << 8);
        settingsImage.rois[i].end = std::int16_t(b[2] | b[3] << 8);
    }
}

std::string TRS::liveEntryText() const {
    std::int32_t step, dwell;
    {
        auto guard = liveRecord->lock();
        step = liveRecord->angularStep;
        dwell = liveRecord->dwellTime;
    }
    return entryText("Live at ", step, dwell, decimalSeparator);
}

void TRS::safetyCheck() {
    if (readingsSinceSafetyCopy_ && clock_.now() >= safetyDue)
        writeSafetyCopy();
}

void TRS::writeSafetyCopy() {
    if (!liveRecord)
        return;
    auto guard = liveRecord->lock();
    if (!liveRecord->modified) {
        readingsSinceSafetyCopy_ = false;
        return;
    }
    const FileOutcome written = writeRecordFile(*liveRecord, safetyPath_);
    // A failed copy is tried again at the next turn.
    readingsSinceSafetyCopy_ = readingsSinceSafetyCopy_ && !written;
    scheduleSafetyCopy();
    // The copy guards against a crash; it is no save. Counting the readings as saved would
    // drop the question before they are discarded (a new scan, Reset, closing) and let a
    // reconnection rebuild the record over them.
    liveRecord->modified = true;
    if (written.error != safetyCopyProblem) {
        safetyCopyProblem = written.error;
        statusDirty = true;
    }
}

} // namespace kavro
