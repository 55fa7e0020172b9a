#pragma once

#include "core/Clock.h"
#include "link/LinkError.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kavro {

// Status codes of the link operations, numbered as the converter vendor numbers them.
enum LinkStatus : std::uint32_t {
    FT_OK = 0,
    FT_INVALID_HANDLE = 1,
    FT_DEVICE_NOT_FOUND = 2,
    FT_DEVICE_NOT_OPENED = 3,
    FT_IO_ERROR = 4,
    FT_INSUFFICIENT_RESOURCES = 5,
    FT_INVALID_PARAMETER = 6,
    FT_INVALID_BAUD_RATE = 7,
    FT_OTHER_ERROR = 17,
};

// One attached converter as a backend lists it.
struct LinkDevice {
    std::string description;  // USB product string, e.g. "MQ417"
    std::string serialNumber; // USB serial number
    std::string path;         // how the backend reaches it (tty path, USB bus address, ...)
    std::uint32_t locationId = 0;
};

enum PurgeMask : std::uint32_t { PURGE_RX = 1, PURGE_TX = 2 };

// One way of reaching a converter: the kernel's serial driver, libftdi1, or the simulator.
// At most one device is open at a time. Only the control thread calls a backend.
class LinkBackend {
public:
    virtual ~LinkBackend() = default;

    virtual LinkStatus listDevices(std::vector<LinkDevice>& out) = 0;
    // Opens the first listed device with this description.
    virtual LinkStatus openByDescription(const std::string& description) = 0;
    virtual LinkStatus close() = 0;
    virtual bool isOpen() const = 0;

    virtual LinkStatus reset() = 0;
    virtual LinkStatus setBaudRate(std::uint32_t baud) = 0;
    // Vendor codes: wordLength 7 or 8, stopBits 0 (one) or 2 (two), parity 0 none, 1 odd,
    // 2 even, 3 mark, 4 space.
    virtual LinkStatus setDataCharacteristics(std::uint8_t wordLength, std::uint8_t stopBits,
                                              std::uint8_t parity) = 0;
    // Vendor codes: 0x0000 none, 0x0100 RTS/CTS, 0x0200 DTR/DSR, 0x0400 XON/XOFF.
    virtual LinkStatus setFlowControl(std::uint16_t flowControl, std::uint8_t xon,
                                      std::uint8_t xoff) = 0;
    virtual LinkStatus setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) = 0;

    // Reads up to count bytes, waiting at most the read time-out for all of them; a
    // time-out is not an error: received tells how many came.
    virtual LinkStatus read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& received) = 0;
    virtual LinkStatus write(const std::uint8_t* buffer, std::uint32_t count,
                             std::uint32_t& written) = 0;
    virtual LinkStatus queueStatus(std::uint32_t& bytesWaiting) = 0;
    virtual LinkStatus purge(std::uint32_t mask) = 0;

    // Waits until at least one received byte is waiting or ms milliseconds have passed;
    // true when a byte is there. Used instead of blind pauses.
    virtual bool waitForData(Millis ms) = 0;

    // Why the last open, read or write failed; a successful open clears it.
    virtual LinkError lastError() const { return error_; }

protected:
    LinkError error_;
};

} // namespace kavro
