#include "scan/trecdata.h"

#include "core/Codepage.h"
#include "core/Elements.h"
#include "core/HighVoltage.h"
#include "core/NumberText.h"
#include "core/Rounding.h"
#include "scan/ByteStream.h"
#include "scan/PlotGeometry.h"

#include <algorithm>

namespace kavro {

namespace {

constexpr std::int32_t lastSample = sampleCount - 1;
constexpr std::int32_t stepsPerDegree = 20;

struct IndexWindow {
    std::int64_t first;
    std::int64_t last;
};

// The samples one reading of the given angular step stands for, around centre index k.
IndexWindow stepWindow(std::int32_t angularStep, std::int64_t k) {
    switch (angularStep) {
    case 2:
        return {k, k + 1};
    case 4:
        return {k - 1, k + 2};
    case 10:
        return {k - 4, k + 4}; // k+5 belongs to the next reading
    default:
        return {k, k};
    }
}

bool isValidAngularStep(std::int32_t step) {
    return step == 1 || step == 2 || step == 4 || step == 10;
}

constexpr std::uint8_t maxRangeChoice = fullScaleCps.size();

// Arm positions travel in 16 bits, read signed or not; a record spans its arm range from
// the lower limit up. A span beyond these, or one that ends before it begins, comes from
// no scan.
bool isArmSpan(std::int32_t startPos, std::int32_t endPos) {
    return startPos >= -32768 && endPos <= 65535 && startPos <= endPos;
}

} // namespace

trecdata::trecdata(std::int32_t angularStep, std::int32_t startPos, std::int32_t endPos,
                   std::int32_t angleOffset, std::int32_t dwellTime)
    : startPos(startPos), endPos(endPos), angleOffset(angleOffset), angularStep(angularStep),
      dwellTime(dwellTime) {
    clearSamples();
    setRangeChoice(0);
}

std::unique_ptr<trecdata> trecdata::readFrom(std::span<const std::uint8_t> body) {
    std::unique_ptr<trecdata> r(new trecdata());
    ByteReader in(body);
    in.u8(); // the first copy of the region count; the second one counts
    r->startPos = in.i32();
    r->endPos = in.i32();
    r->angularStep = in.i32();
    r->dwellTime = in.i32();
    r->angleOffset = in.i32();
    in.copyTo(r->detectorVoltage.data(), r->detectorVoltage.size());
    in.copyTo(r->tubeCurrent.data(), r->tubeCurrent.size());
    r->roiCount = in.u8();
    if (r->roiCount > maxRois)
        return nullptr;
    for (int i = 0; i < r->roiCount; ++i) {
        r->rois[i].start = in.i16();
        r->rois[i].end = in.i16();
    }
    r->currentRoi = in.i32();
    if (r->currentRoi < -1 || r->currentRoi >= r->roiCount)
        return nullptr;
    in.copyTo(r->samples.data(), sizeof(r->samples));
    const std::uint8_t storedChoice = in.u8();
    r->radiator = in.u8();
    r->filter = in.u8();
    r->detectorPos = in.u8();
    in.copyTo(r->filterThickness.data(), r->filterThickness.size());
    const std::int32_t commentSize = in.i32();
    if (in.failed() || commentSize < 1 || std::size_t(commentSize) > in.remaining())
        return nullptr;
    const auto commentBytes = in.take(std::size_t(commentSize));
    const auto zero = std::find(commentBytes.begin(), commentBytes.end(), 0);
    r->comment = cp1252ToUtf8(std::string(commentBytes.begin(), zero));
    // Older files end right after the comment.
    r->offsetEnabled = in.remaining() == 0 || in.u8() != 0;
    if (!isValidAngularStep(r->angularStep) || storedChoice > maxRangeChoice ||
        !isArmSpan(r->startPos, r->endPos))
        return nullptr;
    r->setRangeChoice(storedChoice);
    return r;
}

void trecdata::writeTo(std::vector<std::uint8_t>& out) const {
    ByteWriter w(out);
    w.u8(roiCount);
    w.i32(startPos);
    w.i32(endPos);
    w.i32(angularStep);
    w.i32(dwellTime);
    w.i32(angleOffset);
    w.bytes(detectorVoltage.data(), detectorVoltage.size());
    w.bytes(tubeCurrent.data(), tubeCurrent.size());
    w.u8(roiCount);
    for (int i = 0; i < roiCount; ++i) {
        w.i16(rois[i].start);
        w.i16(rois[i].end);
    }
    w.i32(currentRoi);
    w.bytes(samples.data(), sizeof(samples));
    w.u8(rangeChoice);
    w.u8(radiator);
    w.u8(filter);
    w.u8(detectorPos);
    w.bytes(filterThickness.data(), filterThickness.size());
    const std::string text = utf8ToCp1252(comment);
    w.i32(static_cast<std::int32_t>(text.size() + 1));
    w.bytes(text.data(), text.size());
    w.u8(0);
    w.u8(offsetEnabled ? 1 : 0);
}

void trecdata::clearSamples() {
    roiCount = 0;
    samples.fill(Sample{});
}

void trecdata::addRoi(std::int16_t start, std::int16_t end) {
    if (roiCount >= maxRois)
        return;
    rois[roiCount] = Roi{start, end};
    ++roiCount;
}

void trecdata::deleteCurrentRoi() {
    const std::int32_t c = currentRoi;
    if (c < 0 || c >= roiCount)
        return;
    std::copy(rois.begin() + c + 1, rois.begin() + roiCount, rois.begin() + c);
    --roiCount;
    if (roiCount == c)
        --currentRoi;
}

void trecdata::replaceRois(const std::vector<Roi>& regions) {
    selectRoi(0);
    while (currentRoi != -1)
        deleteCurrentRoi();
    for (const Roi& r : regions)
        addRoi(r.start, r.end);
}

void trecdata::selectRoi(std::int32_t i) {
    // Below -1 there is no region either: a currentRoi under -1 would make a file that the
    // reader refuses.
    currentRoi = i < roiCount ? std::max(i, -1) : roiCount - 1;
}

std::optional<PositionSpan> trecdata::roiBounds(std::int32_t i) const {
    if (i == -1)
        return PositionSpan{startPos, endPos};
    if (i >= 0 && i < roiCount)
        return PositionSpan{rois[i].start, rois[i].end};
    return std::nullopt;
}

std::optional<std::string> trecdata::roiText(std::int32_t i, char decimalSeparator) const {
    const auto bounds = roiBounds(i);
    if (!bounds)
        return std::nullopt;
    return formatNumbers("%0.2f deg to %0.2f deg", decimalSeparator,
                         {bounds->start * 0.05, bounds->end * 0.05});
}

PositionSpan trecdata::scannedSpan() const {
    if (roiCount <= 0)
        return {startPos, endPos};
    PositionSpan span{rois[0].start, rois[0].end};
    for (std::int32_t i = 1; i < roiCount; ++i) {
        span.start = std::min<std::int32_t>(span.start, rois[i].start);
        span.end = std::max<std::int32_t>(span.end, rois[i].end);
    }
    return span;
}

std::string trecdata::shownRangeText(char decimalSeparator) const {
    if (currentRoi >= 0)
        return roiText(currentRoi, decimalSeparator).value_or("");
    const PositionSpan span = scannedSpan();
    return formatNumbers("%0.2f deg to %0.2f deg", decimalSeparator,
                         {span.start * 0.05, span.end * 0.05});
}

RoiCopy trecdata::copyRois() const {
    RoiCopy copy;
    copy.count = roiCount;
    std::vector<std::uint8_t> bytes;
    ByteWriter w(bytes);
    for (const Roi& roi : rois) {
        w.i16(roi.start);
        w.i16(roi.end);
    }
    std::copy(bytes.begin(), bytes.end(), copy.bytes.begin());
    return copy;
}

std::int32_t trecdata::sampleIndex(std::int32_t position) const {
    if (position < startPos || position > endPos)
        return -1;
    return static_cast<std::int32_t>(std::int64_t(position) - startPos);
}

bool trecdata::isMeasured(std::int32_t position) const {
    const std::int32_t k = sampleIndex(position);
    return k >= 0 && k <= lastSample && samples[k].measured != 0;
}

double trecdata::windowMean(std::int32_t k) const {
    const IndexWindow window = stepWindow(angularStep, k);
    const std::int64_t first = std::max<std::int64_t>(window.first, 0);
    const std::int64_t last = std::min<std::int64_t>(window.last, lastSample);
    double sum = 0.0;
    int count = 0;
    for (std::int64_t i = first; i <= last; ++i) {
        if (samples[i].measured != 0) {
            sum += fromReal6(samples[i].rate);
            ++count;
        }
    }
    return sum / count;
}

double trecdata::averageAt(std::int32_t position) const {
    if (!isMeasured(position))
        return -1.0;
    return windowMean(sampleIndex(position));
}

double trecdata::averageAtView(std::int32_t i) const {
    const std::int64_t k = currentRoi >= 0 ? std::int64_t(i) + viewOrigin() - startPos : i;
    if (k < 0 || k > lastSample || samples[k].measured == 0)
        return -1.0;
    return windowMean(static_cast<std::int32_t>(k));
}

void trecdata::storeReading(std::int32_t index, const Real6& rate) {
    if (index < 0)
        return;
    const IndexWindow window = stepWindow(angularStep, index);
    const std::int64_t first = std::max<std::int64_t>(window.first, 0);
    const std::int64_t last =
        std::min<std::int64_t>({window.last, std::int64_t(endPos) - startPos, lastSample});
    for (std::int64_t i = first; i <= last; ++i) {
        samples[i].measured = 1;
        samples[i].rate = rate;
    }
    modified = true;
}

double trecdata::rawRate(std::int32_t index) const {
    if (index < 0 || index > lastSample)
        return -1.0;
    return fromReal6(samples[index].rate);
}

PositionSpan trecdata::currentView() const {
    return roiBounds(currentRoi).value_or(PositionSpan{startPos, endPos});
}

std::int32_t trecdata::viewOrigin() const {
    return static_cast<std::int32_t>(divFloor(currentView().start, stepsPerDegree) *
                                     stepsPerDegree);
}

std::int32_t trecdata::viewLead() const {
    // In 64 bits: near the lower end of int32 the floored origin no longer fits.
    const std::int64_t start = currentView().start;
    return static_cast<std::int32_t>(start - divFloor(start, stepsPerDegree) * stepsPerDegree);
}

std::int32_t trecdata::viewSpan() const {
    const std::int64_t end = divCeil(currentView().end, stepsPerDegree) * stepsPerDegree;
    return static_cast<std::int32_t>(end - viewOrigin() + 1);
}

std::int32_t trecdata::zoomLimitX() const {
    const std::int32_t span = viewSpan();
    return span >= 1200 ? 2 : span > 600 ? 1 : 0;
}

void trecdata::setRangeChoice(std::uint8_t choice) {
    rangeChoice = choice;
    if (choice > 0) {
        // A choice beyond the list (a stray settings-image byte) must still index the table.
        scaleIndex = std::min<std::uint8_t>(choice - 1, maxRangeChoice - 1);
        return;
    }
    // Only the sampled part of the view can hold readings.
    const PositionSpan view = currentView();
    const std::int64_t first = std::max<std::int64_t>(view.start, startPos);
    const std::int64_t last = std::min<std::int64_t>(view.end, std::int64_t(startPos) + lastSample);
    double m = -1.0;
    for (std::int64_t p = first; p <= last; ++p) {
        const double mean = averageAt(static_cast<std::int32_t>(p));
        if (mean > m) // unmeasured positions give -1.0
            m = mean;
    }
    scaleIndex = m == -1.0 ? 0 : std::uint8_t(fullScaleIndexFor(m));
}

void trecdata::setDetectorVoltage(double v) {
    detectorVoltage = toReal6Clamped(v * HighVoltage::voltsPerUnit);
}

void trecdata::setComment(std::string s) {
    comment = std::move(s);
    modified = true;
}

} // namespace kavro
