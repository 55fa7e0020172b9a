#pragma once

#include "core/Clock.h"

#include <cstdint>

namespace kavro {

enum class Parity : std::uint8_t { None, Odd, Even, Mark, Space };
enum class StopBits : std::uint8_t { One, Two };
enum class FlowControl : std::uint8_t { None, RtsCts, DtrDsr, XonXoff };

// How a serial line is set: speed, framing, flow control and how long a read or a write
// waits. A backend applies all of it at once, when it opens a port and when it is changed.
struct LineConfig {
    std::uint32_t baudRate = 115200;
    std::uint8_t dataBits = 8; // 7 or 8
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::One;
    FlowControl flowControl = FlowControl::None;
    std::uint8_t xonChar = 17; // DC1 and DC3, for XON/XOFF
    std::uint8_t xoffChar = 19;
    Millis readTimeoutMs = 100;
    Millis writeTimeoutMs = 100;

    bool operator==(const LineConfig&) const = default;
};

// The apparatus's line: 115,200 baud 8N1, no flow control, 100 ms for a read or a write.
inline constexpr LineConfig apparatusLine{};
// After the reset command the apparatus needs this long before it listens to the hello.
inline constexpr Millis apparatusResetPauseMs = 2000;
// The USB product string of the apparatus's converter.
inline constexpr const char* apparatusDescription = "MQ417";

} // namespace kavro
