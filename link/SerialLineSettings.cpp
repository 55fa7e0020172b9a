#include "link/SerialLineSettings.h"

#include <array>
#include <utility>

namespace kavro {

void makeRawLine(termios& tio) {
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetspeed(&tio, B115200);
}

std::optional<speed_t> termiosSpeed(std::uint32_t baud) {
    static constexpr std::array<std::pair<std::uint32_t, speed_t>, 18> speeds{{
        {300, B300},
        {600, B600},
        {1200, B1200},
        {2400, B2400},
        {4800, B4800},
        {9600, B9600},
        {19200, B19200},
        {38400, B38400},
        {57600, B57600},
        {115200, B115200},
        {230400, B230400},
        {460800, B460800},
        {500000, B500000},
        {576000, B576000},
        {921600, B921600},
        {1000000, B1000000},
        {1500000, B1500000},
        {2000000, B2000000},
    }};
    for (auto [rate, speed] : speeds)
        if (rate == baud)
            return speed;
    return std::nullopt;
}

LinkStatus applyDataCharacteristics(termios& tio, std::uint8_t wordLength, std::uint8_t stopBits,
                                    std::uint8_t parity) {
    // Indexed by the parity code; mark and space are sticky parity (CMSPAR).
    static constexpr std::array<tcflag_t, 5> parityFlags{0, PARENB | PARODD, PARENB,
                                                         PARENB | CMSPAR | PARODD, PARENB | CMSPAR};
    if ((wordLength != 7 && wordLength != 8) || (stopBits != 0 && stopBits != 2) ||
        parity >= parityFlags.size())
        return FT_INVALID_PARAMETER;
    tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR);
    tio.c_cflag |=
        (wordLength == 7 ? CS7 : CS8) | (stopBits == 2 ? CSTOPB : 0) | parityFlags[parity];
    return FT_OK;
}

LinkStatus applyFlowControl(termios& tio, std::uint16_t flowControl, std::uint8_t xon,
                            std::uint8_t xoff) {
    if (flowControl != 0x0000 && flowControl != 0x0100 && flowControl != 0x0400)
        return FT_INVALID_PARAMETER;
    tio.c_cflag &= ~CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (flowControl == 0x0100)
        tio.c_cflag |= CRTSCTS;
    if (flowControl == 0x0400) {
        tio.c_iflag |= IXON | IXOFF;
        tio.c_cc[VSTART] = xon;
        tio.c_cc[VSTOP] = xoff;
    }
    return FT_OK;
}

} // namespace kavro
