/*
 * Translates line settings into termios fields. The functions change only the structure they are
 * given, so nothing reaches a device until the caller applies it. makeRawLine gives the base
 * state, and applyLine then lays a LineConfig over it, using termiosSpeed for the rate.
 */
#include "link/SerialLineSettings.h"

#include <array>
#include <utility>

namespace kavro {

void makeRawLine(termios& tio) {
    ::cfmakeraw(&tio);
    // CLOCAL keeps a missing carrier signal from blocking or hanging up the line; CREAD turns the
    // receiver on.
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With both at zero, read returns at once with what is there, or with 0 bytes, so any waiting
    // has to be done by the caller.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetspeed(&tio, B115200);
}

// Exact matches only, with no rounding to a near rate: 250000 gives nullopt, which applyLine
// reports as InvalidBaudRate.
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

LinkStatus applyLine(termios& tio, const LineConfig& line) {
    // Indexed by Parity; mark and space are sticky parity (CMSPAR).
    static constexpr std::array<tcflag_t, 5> parityFlags{0, PARENB | PARODD, PARENB,
                                                         PARENB | CMSPAR | PARODD, PARENB | CMSPAR};
    const auto parity = static_cast<std::size_t>(line.parity);
    if ((line.dataBits != 7 && line.dataBits != 8) || parity >= parityFlags.size() ||
        line.flowControl == FlowControl::DtrDsr)
        return LinkStatus::InvalidParameter;
    const auto speed = termiosSpeed(line.baudRate);
    // All edits go to a copy, so a refused rate leaves tio untouched.
    termios changed = tio;
    if (!speed || ::cfsetspeed(&changed, *speed) != 0)
        return LinkStatus::InvalidBaudRate;
    // Old bits must go first. CSIZE is a field of several bits, and CS7 ORed onto an old CS8 would
    // still read as CS8.
    changed.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    changed.c_cflag |= (line.dataBits == 7 ? CS7 : CS8) |
                       (line.stopBits == StopBits::Two ? CSTOPB : 0) | parityFlags[parity];
    changed.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (line.flowControl == FlowControl::RtsCts)
        changed.c_cflag |= CRTSCTS;
    if (line.flowControl == FlowControl::XonXoff) {
        changed.c_iflag |= IXON | IXOFF;
        changed.c_cc[VSTART] = line.xonChar;
        changed.c_cc[VSTOP] = line.xoffChar;
    }
    tio = changed;
    return LinkStatus::Ok;
}

} // namespace kavro
