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

    std::vector<LinkPort> list() override;
    LinkStatus open(const std::string& description, const LineConfig& line) override;
    LinkStatus configure(const LineConfig& line) override;
    LinkStatus close() override;
    bool isOpen() const override { return open_; }
    LinkStatus read(std::span<std::uint8_t> into, std::uint32_t& received) override;
    LinkStatus write(std::span<const std::uint8_t> bytes, std::uint32_t& written) override;
    LinkStatus waitForData(Millis ms, std::uint32_t& waiting) override;
    LinkStatus flush(LinkBuffers which) override;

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
