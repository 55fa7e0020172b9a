#pragma once

#include "core/Clock.h"
#include "link/LineConfig.h"
#include "link/LinkError.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kavro {

// What a link operation came to, numbered as the converter's vendor numbers its statuses.
enum class LinkStatus : std::uint32_t {
    Ok = 0,
    InvalidHandle = 1,   // no port open
    DeviceNotFound = 2,  // nothing listed with that description
    DeviceNotOpened = 3, // found but refused (in use, no permission, already open)
    IoError = 4,         // the line failed or went away
    InvalidParameter = 6,
    InvalidBaudRate = 7,
};

// One attached converter as a backend lists it.
struct LinkPort {
    std::string description;  // USB product string, e.g. "MQ417"
    std::string serialNumber; // USB serial number
    std::string path;         // how the backend reaches it (tty path, USB bus address, ...)
    std::uint32_t locationId = 0;
};

enum class LinkBuffers : std::uint8_t { Input = 1, Output = 2, Both = 3 };

// What the operator sets on the bench by hand; no command carries it to the apparatus.
struct BenchSettings {
    int radiator = 0; // radiatorNames index
    int filter = 0;   // filterNames index
    int detectorPos = 0;
    double filterThicknessMm = 0;
};

// One way of reaching a converter: the kernel's serial driver, libftdi1, a COM port or the
// simulator. At most one port is open at a time. Only the control thread calls a backend.
class LinkBackend {
public:
    virtual ~LinkBackend() = default;

    virtual std::vector<LinkPort> list() = 0;
    // Opens the first listed port with this description and sets its line; the port
    // starts with nothing received.
    virtual LinkStatus open(const std::string& description, const LineConfig& line) = 0;
    // Changes the open port's line; nothing changes when a setting is refused.
    virtual LinkStatus configure(const LineConfig& line) = 0;
    virtual LinkStatus close() = 0;
    virtual bool isOpen() const = 0;

    // Reads up to into.size() bytes, waiting at most the read time-out for all of them; a
    // time-out is not an error: received tells how many came.
    virtual LinkStatus read(std::span<std::uint8_t> into, std::uint32_t& received) = 0;
    virtual LinkStatus write(std::span<const std::uint8_t> bytes, std::uint32_t& written) = 0;
    // Waits until at least one received byte is waiting or ms milliseconds have passed
    // (0: looks without waiting); waiting tells how many are. A lost line is a failure, a
    // wait that runs its time is not. Closed, it waits its time, so a caller's loop moves on.
    virtual LinkStatus waitForData(Millis ms, std::uint32_t& waiting) = 0;
    // Drops what was received and not read, or written and not yet sent.
    virtual LinkStatus flush(LinkBuffers which) = 0;

    // The program's choice of radiator, filter, detector position or thickness changed. A
    // simulated bench follows at once, as a student turns the radiator to match; a real
    // one has nothing to follow.
    virtual void benchChosen(const BenchSettings&) {}

    // Why the last open, read or write failed; a successful open clears it.
    virtual LinkError lastError() const { return error_; }

protected:
    LinkError error_;
};

inline bool flushes(LinkBuffers which, LinkBuffers part) {
    return (static_cast<std::uint8_t>(which) & static_cast<std::uint8_t>(part)) != 0;
}

} // namespace kavro
