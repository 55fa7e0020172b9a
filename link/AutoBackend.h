#pragma once

#include "link/FtdiBackend.h"
#include "link/SerialBackend.h"

namespace kavro {

// The default device selection: the system's USB serial ports first, then the converters
// only libftdi1 can reach. A port is opened by the backend that listed it.
class AutoBackend final : public LinkBackend {
public:
    explicit AutoBackend(SerialBackend serial = SerialBackend{});

    std::vector<LinkPort> list() override;
    LinkStatus open(const std::string& description, const LineConfig& line) override;
    LinkStatus configure(const LineConfig& line) override;
    LinkStatus close() override;
    bool isOpen() const override { return active_ != nullptr && active_->isOpen(); }
    LinkStatus read(std::span<std::uint8_t> into, std::uint32_t& received) override;
    LinkStatus write(std::span<const std::uint8_t> bytes, std::uint32_t& written) override;
    LinkStatus waitForData(Millis ms, std::uint32_t& waiting) override;
    LinkStatus flush(LinkBuffers which) override;
    // The cause from the backend in use, or from the one whose open failed.
    LinkError lastError() const override;

private:
    SerialBackend serial_;
    FtdiBackend ftdi_;
    LinkBackend* active_ = nullptr;
    const LinkBackend* tried_ = nullptr;
};

} // namespace kavro
