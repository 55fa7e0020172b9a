#pragma once

#include "link/FtdiBackend.h"
#include "link/SerialBackend.h"

namespace kavro {

// The default device selection: the kernel's USB serial ports first, then the converters
// only libftdi1 can reach. A device is opened by the backend that listed it.
class AutoBackend final : public LinkBackend {
public:
    explicit AutoBackend(SerialBackend serial = SerialBackend{});

    LinkStatus listDevices(std::vector<LinkDevice>& out) override;
    LinkStatus openByDescription(const std::string& description) override;
    LinkStatus close() override;
    bool isOpen() const override { return active_ != nullptr && active_->isOpen(); }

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
    // The cause from the backend in use, or from the one whose open failed.
    LinkError lastError() const override;

private:
    SerialBackend serial_;
    FtdiBackend ftdi_;
    LinkBackend* active_ = nullptr;
    const LinkBackend* tried_ = nullptr;
};

} // namespace kavro
