#pragma once

#include "core/Real6.h"

#include <array>
#include <cstdint>
#include <span>

namespace kavro {

struct RoiBounds {
    std::int16_t start = 0;
    std::int16_t end = 0;

    bool operator==(const RoiBounds&) const = default;
};

// The apparatus's 64-byte block of settings kept for the program. Offsets are fixed by
// the apparatus; memory order is low byte first for every multi-byte field.
struct SettingsImage {
    static constexpr std::size_t size = 64;
    static constexpr std::size_t maxRois = 5;
    using Raw = std::array<std::uint8_t, size>;

    std::int16_t angleOffset = 0;          // 0-1
    std::int16_t lastPosition = 0;         // 2-3
    std::int16_t lastPositionCopy = 0;     // 4-5
    std::uint16_t armMinStored = 0;        // 6-7
    std::uint16_t armMaxStored = 0;        // 8-9
    std::uint16_t dwell = 0;               // 10-11, tenths of a second
    std::uint16_t angularStep = 0;         // 12-13
    std::uint8_t hvSetting = 0;            // 14, units of 4 V
    std::uint8_t roiCount = 0;             // 15
    std::array<RoiBounds, maxRois> rois{}; // 16-35
    Real6 filterThickness = real6Zero;     // 36-41, mm
    std::uint8_t rangeChoice = 0;          // 42
    std::uint8_t radiator = 0;             // 43
    std::uint8_t filter = 0;               // 44
    std::uint8_t detectorPos = 0;          // 45
    std::int32_t countTime = 0;            // 46-49, hundredths of a second
    std::uint8_t hvLimit = 0;              // 50, units of 4 V
    std::uint8_t hvLimitOn = 0;            // 51
    std::uint8_t autoCoarse = 0;           // 52
    std::uint8_t offsetEnabled = 0;        // 53
    std::array<std::uint8_t, 2> marker{};  // 54-55, "WW" when valid
    std::array<std::uint8_t, 8> unused{};  // 56-63, kept as found

    // The image as the apparatus sends it (reply `x`): bytes 0 to 9 are five words high
    // byte first, everything after them low byte first.
    static SettingsImage fromReply(std::span<const std::uint8_t, size> bytes);
    // The image in memory order, as the program sends it (`X`) and as the apparatus keeps it.
    static SettingsImage fromMemory(std::span<const std::uint8_t, size> bytes);
    Raw toMemory() const;

    // Marker "WW", lower limit below the upper one, upper limit at most 3600 (180 degrees).
    bool isValid() const;

    // The correction's values for a step or full scale no scan runs with and no scan file
    // holds (memory the program never wrote); the rest is the apparatus's and stays.
    void mendSettings();

    // The arm fields set when an image read from the apparatus is found invalid: offset 0,
    // positions 900, limits 300 and 2400.
    void applyArmDefaults();
    // The settings written by the correction of an invalid image. Bytes 2 to 9 keep what
    // applyArmDefaults set; bytes 56 to 63 are left alone.
    void applyCorrectionDefaults();

    bool operator==(const SettingsImage&) const = default;
};

} // namespace kavro
