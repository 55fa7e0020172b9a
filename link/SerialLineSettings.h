#pragma once

#include "link/LinkBackend.h"

#include <cstdint>
#include <optional>
#include <termios.h>

namespace kavro {

// The converter's line settings mapped onto termios. Each returns FT_OK or the status a
// converter gives for a value it cannot take; tio is changed only on FT_OK.

// Raw bytes, receiver on, modem lines ignored, no flow control, reads never block.
void makeRawLine(termios& tio);
std::optional<speed_t> termiosSpeed(std::uint32_t baud);
// wordLength 7 or 8; stopBits 0 (one) or 2 (two); parity 0 none, 1 odd, 2 even, 3 mark,
// 4 space.
LinkStatus applyDataCharacteristics(termios& tio, std::uint8_t wordLength, std::uint8_t stopBits,
                                    std::uint8_t parity);
// 0x0000 none, 0x0100 RTS/CTS, 0x0400 XON/XOFF with these characters; DTR/DSR has no
// termios form.
LinkStatus applyFlowControl(termios& tio, std::uint16_t flowControl, std::uint8_t xon,
                            std::uint8_t xoff);

} // namespace kavro
