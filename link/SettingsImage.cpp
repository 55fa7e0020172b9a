#include "link/SettingsImage.h"

#include "core/Elements.h"

#include <algorithm>
#include <type_traits>

namespace kavro {

namespace {

bool usableStep(std::uint16_t step) {
    return step == 1 || step == 2 || step == 4 || step == 10;
}

// The one description of the layout: every field with its offset, shared by the reader
// and the writer so the two cannot drift apart.
template <class Image, class Visit> void visitLayout(Image& im, Visit&& visit) {
    visit(0, im.angleOffset);
    visit(2, im.lastPosition);
    visit(4, im.lastPositionCopy);
    visit(6, im.armMinStored);
    visit(8, im.armMaxStored);
    visit(10, im.dwell);
    visit(12, im.angularStep);
    visit(14, im.hvSetting);
    visit(15, im.roiCount);
    for (std::size_t i = 0; i < SettingsImage::maxRois; ++i) {
        visit(16 + 4 * i, im.rois[i].start);
        visit(18 + 4 * i, im.rois[i].end);
    }
    visit(36, im.filterThickness);
    visit(42, im.rangeChoice);
    visit(43, im.radiator);
    visit(44, im.filter);
    visit(45, im.detectorPos);
    visit(46, im.countTime);
    visit(50, im.hvLimit);
    visit(51, im.hvLimitOn);
    visit(52, im.autoCoarse);
    visit(53, im.offsetEnabled);
    visit(54, im.marker);
    visit(56, im.unused);
}

// The five words that the apparatus sends high byte first.
constexpr std::size_t bigEndianPrefix = 10;

template <class T> constexpr bool isByteArray = false;
template <std::size_t N> constexpr bool isByteArray<std::array<std::uint8_t, N>> = true;

struct ReadLittleEndian {
    const std::uint8_t* bytes;
    template <class T> void operator()(std::size_t offset, T& field) const {
        if constexpr (isByteArray<T>) {
            std::copy_n(bytes + offset, field.size(), field.begin());
        } else {
            using U = std::make_unsigned_t<T>;
            U v = 0;
            for (std::size_t i = 0; i < sizeof(T); ++i)
                v = static_cast<U>(v | (U(bytes[offset + i]) << (8 * i)));
            field = static_cast<T>(v);
        }
    }
};

struct WriteLittleEndian {
    std::uint8_t* bytes;
    template <class T> void operator()(std::size_t offset, const T& field) const {
        if constexpr (isByteArray<T>) {
            std::copy(field.begin(), field.end(), bytes + offset);
        } else {
            auto v = static_cast<std::make_unsigned_t<T>>(field);
            for (std::size_t i = 0; i < sizeof(T); ++i)
                bytes[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    }
};

constexpr std::uint8_t markerByte = 'W';
constexpr std::uint16_t highestArmMax = 3600;

} // namespace

SettingsImage SettingsImage::fromMemory(std::span<const std::uint8_t, size> bytes) {
    SettingsImage im;
    visitLayout(im, ReadLittleEndian{bytes.data()});
    return im;
}

SettingsImage SettingsImage::fromReply(std::span<const std::uint8_t, size> bytes) {
    Raw memory;
    std::copy(bytes.begin(), bytes.end(), memory.begin());
    for (std::size_t i = 0; i < bigEndianPrefix; i += 2)
        std::swap(memory[i], memory[i + 1]);
    return fromMemory(memory);
}

SettingsImage::Raw SettingsImage::toMemory() const {
    Raw raw{};
    visitLayout(*this, WriteLittleEndian{raw.data()});
    return raw;
}

bool SettingsImage::isValid() const {
    return marker[0] == markerByte && marker[1] == markerByte && armMinStored < armMaxStored &&
           armMaxStored <= highestArmMax;
}

void SettingsImage::mendSettings() {
    SettingsImage defaults;
    defaults.applyCorrectionDefaults();
    if (!usableStep(angularStep))
        angularStep = defaults.angularStep;
    if (rangeChoice > fullScaleCps.size())
        rangeChoice = defaults.rangeChoice;
}

void SettingsImage::applyArmDefaults() {
    angleOffset = 0;
    lastPosition = 900;
    lastPositionCopy = 900;
    armMinStored = 300;
    armMaxStored = 2400;
}

void SettingsImage::applyCorrectionDefaults() {
    angleOffset = 0;
    dwell = 20;
    angularStep = 1;
    hvSetting = 95;
    roiCount = 0;
    rois = {};
    filterThickness = real6Zero;
    rangeChoice = 0;
    radiator = 0;
    filter = 0;
    detectorPos = 0;
    countTime = 100;
    hvLimit = 130;
    hvLimitOn = 1;
    autoCoarse = 0;
    offsetEnabled = 1;
    marker = {markerByte, markerByte};
}

} // namespace kavro
