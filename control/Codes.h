#pragma once

#include "link/Protocol.h"

#include <cstdint>

namespace kavro {

// One numbering for the operator's request bits and the command codes they turn into.
// Where a request and the command of the same number mean different things, both names
// are given.
namespace code {
inline constexpr std::uint8_t CoarseCalibration = 0;
inline constexpr std::uint8_t AlignTarget = 1;
inline constexpr std::uint8_t AlignRun = 2;
inline constexpr std::uint8_t AfterHello = 3;
inline constexpr std::uint8_t ScalarCount = 4;
inline constexpr std::uint8_t SetArmMin = 5;
inline constexpr std::uint8_t SetArmMax = 6;
inline constexpr std::uint8_t DeclarePosition = 7;
inline constexpr std::uint8_t HvOn = 9;
inline constexpr std::uint8_t HvOff = 10;
inline constexpr std::uint8_t SpeakerOn = 11;
inline constexpr std::uint8_t SpeakerOff = 12;
inline constexpr std::uint8_t StatusPoll = 13;
inline constexpr std::uint8_t ScanGate = 14;
inline constexpr std::uint8_t EndScalarWait = 15;
inline constexpr std::uint8_t StartScan = 16; // request
inline constexpr std::uint8_t CountRun = 16;  // command
inline constexpr std::uint8_t StartAfterCalibration = 17;
inline constexpr std::uint8_t MoveRun = 18;
inline constexpr std::uint8_t Resume = 19;
inline constexpr std::uint8_t Move = 20;      // request
inline constexpr std::uint8_t SetTarget = 20; // command
inline constexpr std::uint8_t Pause = 21;
inline constexpr std::uint8_t SetOffset = 24;
inline constexpr std::uint8_t Closing = 25;
inline constexpr std::uint8_t SetHv = 26;
inline constexpr std::uint8_t HvLimit = 27;
inline constexpr std::uint8_t HvLimitOn = 28;
inline constexpr std::uint8_t Dwell = 29;
inline constexpr std::uint8_t AngularStep = 30;
inline constexpr std::uint8_t RangeChoice = 31;
inline constexpr std::uint8_t Radiator = 32;
inline constexpr std::uint8_t Filter = 33;
inline constexpr std::uint8_t DetectorPos = 34;
inline constexpr std::uint8_t FilterThickness = 35;
inline constexpr std::uint8_t FastGate = 37;
inline constexpr std::uint8_t IdleGate = 38;
inline constexpr std::uint8_t ReadImage = 40;
inline constexpr std::uint8_t CorrectImage = 41;
inline constexpr std::uint8_t CountTime = 43;
inline constexpr std::uint8_t Stop = 44;
inline constexpr std::uint8_t AutoCoarse = 45;
inline constexpr std::uint8_t None = noCommand;

// The codes that send nothing: they only change the image and the live record, in queue
// order (dwell, angular step, radiator, ...).
inline bool changesSettingsOnly(std::uint8_t c) {
    const auto spec = commandSpec(c);
    return spec && !spec->sendsBytes();
}
} // namespace code

} // namespace kavro
