#pragma once

#include "link/LinkBackend.h"

#include <cstddef>
#include <deque>
#include <string>

struct ftdi_context;

namespace kavro {

// A converter reached directly through libftdi1 (no kernel driver serving it). The
// context belongs to the thread that uses the backend.
class FtdiBackend final : public LinkBackend {
public:
    FtdiBackend();
    ~FtdiBackend() override;
    FtdiBackend(const FtdiBackend&) = delete;
    FtdiBackend& operator=(const FtdiBackend&) = delete;

    LinkStatus listDevices(std::vector<LinkDevice>& out) override;
    LinkStatus openByDescription(const std::string& description) override;
    LinkStatus close() override;
    bool isOpen() const override { return open_; }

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
    // Moves what the chip has into received_; false on a USB failure.
    bool fetch();
    // Fetches until at least want bytes are held or the deadline passes.
    bool fetchUntil(std::size_t want, Millis deadlineMs);
    void noteTransferError(int code);

    ftdi_context* context_ = nullptr;
    bool open_ = false;
    std::string device_; // "USB bus B device D" of the open converter
    std::deque<std::uint8_t> received_;
    Millis readTimeout_ = 100;
    SystemClock clock_; // deadlines of reads and writes, waits while closed
};

} // namespace kavro
