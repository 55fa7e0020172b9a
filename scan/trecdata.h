#pragma once

#include "core/Real6.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kavro {

// Start and end arm positions of one region of interest, start <= end as the editor writes.
struct Roi {
    std::int16_t start = 0;
    std::int16_t end = 0;
};

// One 0.05-degree step of a scan, laid out exactly as the scan file stores it. The spare
// byte is never read; it is kept so a loaded file is written back unchanged.
struct Sample {
    Real6 rate{};
    std::uint8_t measured = 0;
    std::uint8_t spare = 0;
};
static_assert(sizeof(Sample) == 8);

// A pair of arm positions, first and last inclusive.
struct PositionSpan {
    std::int32_t start = 0;
    std::int32_t end = 0;
    bool operator==(const PositionSpan&) const = default;
};

// The regions as the settings image holds them: the count and the five (start, end) slots,
// empty ones included, as little-endian int16 values (20 bytes).
struct RoiCopy {
    std::uint8_t count = 0;
    std::array<std::uint8_t, 20> bytes{};
};

inline constexpr int sampleCount = 2600;

// One angle scan: its conditions, 2600 samples, up to five regions and a comment.
//
// Sharing: the live record is used by the control thread and the window thread. No
// operation locks by itself; whoever touches a shared record holds its lock for the whole
// use (a store, a draw, a save, an export):
//     auto guard = record.lock();
class trecdata {
public:
    static constexpr int maxRois = 5;

    trecdata(std::int32_t angularStep, std::int32_t startPos, std::int32_t endPos,
             std::int32_t angleOffset, std::int32_t dwellTime);
    trecdata(const trecdata&) = delete;
    trecdata& operator=(const trecdata&) = delete;

    // Reads a record body (the bytes after the magic). Returns nullptr when the bytes are
    // not a whole, consistent record; never reads outside `body`. `modified` is 0 after.
    static std::unique_ptr<trecdata> readFrom(std::span<const std::uint8_t> body);
    // Appends the record body in file order. It does not clear `modified`: the file
    // writers clear it once the whole file is safely on disk, so a failed save keeps it.
    void writeTo(std::vector<std::uint8_t>& out) const;

    [[nodiscard]] std::unique_lock<std::mutex> lock() const {
        return std::unique_lock<std::mutex>(mutex_);
    }

    // Regions.
    void clearSamples();
    void addRoi(std::int16_t start, std::int16_t end);
    void deleteCurrentRoi();
    // Deletes every region one by one from the first, then adds these in order.
    void replaceRois(const std::vector<Roi>& regions);
    void selectRoi(std::int32_t i);
    // i = -1: the whole record; 0 <= i < roiCount: that region; otherwise nothing.
    std::optional<PositionSpan> roiBounds(std::int32_t i) const;
    // "%0.2f deg to %0.2f deg" of roiBounds(i), with the given decimal separator.
    std::optional<std::string> roiText(std::int32_t i, char decimalSeparator) const;
    // What a scan of the record covers: its regions from the first one's start to the last
    // one's end, or its whole span when it has none.
    PositionSpan scannedSpan() const;
    // roiText of the current region, or of scannedSpan() while all of them are shown.
    std::string shownRangeText(char decimalSeparator) const;
    RoiCopy copyRois() const;

    // Samples. Positions are arm positions, indices sample indices.
    std::int32_t sampleIndex(std::int32_t position) const;
    // Wraps instead of overflowing for the absurd start positions a damaged file can hold.
    std::int32_t positionOf(std::int32_t index) const {
        return static_cast<std::int32_t>(std::int64_t(index) + startPos);
    }
    bool isMeasured(std::int32_t position) const;
    // Mean rate of the step window around the position; -1.0 where nothing was measured.
    double averageAt(std::int32_t position) const;
    // The same for an index relative to the current view (see the plot).
    double averageAtView(std::int32_t i) const;
    void storeReading(std::int32_t index, const Real6& rate);
    // The stored rate regardless of `measured`; -1.0 outside 0..2599.
    double rawRate(std::int32_t index) const;

    // The current view (the selected region, or the whole record) widened to whole degrees.
    std::int32_t viewOrigin() const;
    std::int32_t viewLead() const;
    std::int32_t viewSpan() const;
    std::int32_t zoomLimitX() const;

    void setRangeChoice(std::uint8_t choice);
    // v is the instrument's HV setting in units of 4 V; the record keeps volts.
    void setDetectorVoltage(double v); // v in the apparatus's units of 4 V
    void setAngleOffset(std::int32_t v) { angleOffset = v; }
    void setComment(std::string s);

    std::uint8_t roiCount = 0;
    std::int32_t currentRoi = -1;
    std::array<Roi, maxRois> rois{};
    std::int32_t startPos = 0;
    std::int32_t endPos = 0;
    std::int32_t angleOffset = 0;
    Real6 detectorVoltage{};
    Real6 tubeCurrent{};
    std::uint8_t rangeChoice = 0;
    std::array<Sample, sampleCount> samples{};
    std::string comment; // UTF-8 in memory; Windows-1252 in scan files
    bool modified = false;
    std::uint8_t scaleIndex = 0;
    bool offsetEnabled = true;
    std::string fileName;
    std::int32_t angularStep = 1;
    std::int32_t dwellTime = 0;
    std::uint8_t radiator = 0;
    std::uint8_t filter = 0;
    std::uint8_t detectorPos = 0;
    Real6 filterThickness{};
    std::int32_t viewZoomX = 0;
    std::int32_t viewZoomY = 0;
    std::int32_t viewHRange = 0;
    std::int32_t viewVRange = 0;
    std::int32_t viewHPos = 0;
    std::int32_t viewVPos = 0;

private:
    trecdata() = default;
    PositionSpan currentView() const;
    // Mean over the step window of k; k must be a measured sample.
    double windowMean(std::int32_t k) const;

    mutable std::mutex mutex_;
};

} // namespace kavro
