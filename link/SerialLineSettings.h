#pragma once

#include "link/LinkBackend.h"

#include <cstdint>
#include <optional>
#include <termios.h>

namespace kavro {

// A LineConfig mapped onto termios (the serial backend's POSIX side).

// Raw bytes, receiver on, modem lines ignored, no flow control, reads never block.
void makeRawLine(termios& tio);
std::optional<speed_t> termiosSpeed(std::uint32_t baud);
// Sets speed, framing and flow control; InvalidBaudRate or InvalidParameter for what
// termios cannot take (DTR/DSR flow control has no termios form), and tio is then left
// as it was. The time-outs are the backend's own.
LinkStatus applyLine(termios& tio, const LineConfig& line);

} // namespace kavro
