#pragma once

#include "link/LinkBackend.h"

struct termios;

#include <functional>
#include <optional>
#include <string>

namespace kavro {

// Where the kernel shows its serial ports; tests point these at a tree of their own.
struct SerialPortRoots {
    std::string sysClassTty = "/sys/class/tty";
    std::string dev = "/dev";
    std::string proc = "/proc";
};

// The USB product string of the apparatus's converter.
inline constexpr const char* apparatusDescription = "MQ417";
// The link the udev rule gives the apparatus's converter, below SerialPortRoots::dev.
inline constexpr const char* stableDeviceName = "kavro";

// A converter bound to the kernel's serial driver (ftdi_sio, /dev/ttyUSBn), or one
// explicit tty (--port PATH, e.g. the pty of kavro-sim), through termios.
class SerialBackend final : public LinkBackend {
public:
    // Lists the USB serial ports (ttyUSB*) with their USB product string and serial number,
    // and /dev/kavro where it leads to none of them.
    explicit SerialBackend(SerialPortRoots roots = {});
    // Lists exactly this tty, described "MQ417", while it exists.
    static SerialBackend forPort(std::string path, SerialPortRoots roots = {});

    ~SerialBackend() override;
    SerialBackend(SerialBackend&& other) noexcept;
    SerialBackend& operator=(SerialBackend&&) = delete;

    LinkStatus listDevices(std::vector<LinkDevice>& out) override;
    LinkStatus openByDescription(const std::string& description) override;
    LinkStatus close() override;
    bool isOpen() const override { return fd_ >= 0; }

    LinkStatus reset() override;
    LinkStatus setBaudRate(std::uint32_t baud) override;
    LinkStatus setDataCharacteristics(std::uint8_t wordLength, std::uint8_t stopBits,
                                      std::uint8_t parity) override;
    LinkStatus setFlowControl(std::uint16_t flowControl, std::uint8_t xon,
                              std::uint8_t xoff) override;
    LinkStatus setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override;

    LinkStatus read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& received) override;
    LinkStatus write(const std::uint8_t* buffer, std::uint32_t count,
                     std::uint32_t& written) override;
    LinkStatus queueStatus(std::uint32_t& bytesWaiting) override;
    LinkStatus purge(std::uint32_t mask) override;

    bool waitForData(Millis ms) override;

private:
    LinkStatus openPath(const std::string& path);
    void addStableLink(std::vector<LinkDevice>& ports) const;
    void notFound(const std::string& description);
    void noteMissing(const std::string& description);
    // Keeps errno's cause for path; a busy or locked device is looked up in /proc for its
    // holder.
    void noteErrno(int error, const std::string& path);
    LinkStatus ioFailure(int error);
    // Reads the line settings, lets change alter them, writes them back.
    LinkStatus changeLine(const std::function<LinkStatus(termios&)>& change);
    // Has the far end hung up or the device gone? Checked only when no byte waits, so
    // the bytes sent before a hang-up are still delivered.
    bool hungUp() const;
    std::optional<std::uint32_t> bytesWaiting() const;

    SerialPortRoots roots_;
    std::optional<std::string> port_;
    int fd_ = -1;
    std::string openedPath_;
    Millis readTimeout_ = 100;
    Millis writeTimeout_ = 100;
    SystemClock clock_; // deadlines of reads and writes, waits while closed
};

} // namespace kavro
