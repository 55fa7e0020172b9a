#pragma once

#include "link/LinkBackend.h"

#include <memory>
#include <optional>
#include <string>

namespace kavro {

// Where the kernel shows its serial ports; tests point these at a tree of their own.
struct SerialPortRoots {
    std::string sysClassTty = "/sys/class/tty";
    std::string dev = "/dev";
    std::string proc = "/proc";
};

// The link the udev rule gives the apparatus's converter, below SerialPortRoots::dev.
inline constexpr const char* stableDeviceName = "kavro";

// A converter served by the operating system's serial driver (ftdi_sio's /dev/ttyUSBn
// through termios), or one explicit port (--port PATH, e.g. the pty of kavro-sim). The
// system's side lives in SerialBackend_<system>.cpp.
class SerialBackend final : public LinkBackend {
public:
    // Lists the USB serial ports with their USB product string and serial number, and
    // /dev/kavro where it leads to none of them.
    explicit SerialBackend(SerialPortRoots roots = {});
    // Lists exactly this port, described "MQ417", while it exists.
    static SerialBackend forPort(std::string path, SerialPortRoots roots = {});

    ~SerialBackend() override;
    SerialBackend(SerialBackend&& other) noexcept;
    SerialBackend& operator=(SerialBackend&&) = delete;

    std::vector<LinkPort> list() override;
    LinkStatus open(const std::string& description, const LineConfig& line) override;
    LinkStatus configure(const LineConfig& line) override;
    LinkStatus close() override;
    bool isOpen() const override;
    LinkStatus read(std::span<std::uint8_t> into, std::uint32_t& received) override;
    LinkStatus write(std::span<const std::uint8_t> bytes, std::uint32_t& written) override;
    LinkStatus waitForData(Millis ms, std::uint32_t& waiting) override;
    LinkStatus flush(LinkBuffers which) override;
    LinkError lastError() const override;

private:
    class Port; // the open port and how it was found, as the system has them
    std::unique_ptr<Port> port_;
};

} // namespace kavro
