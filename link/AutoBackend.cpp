#include "link/AutoBackend.h"

#include <algorithm>

namespace kavro {

AutoBackend::AutoBackend(SerialBackend serial) : serial_(std::move(serial)) {}

LinkStatus AutoBackend::listDevices(std::vector<LinkDevice>& out) {
    LinkStatus status = serial_.listDevices(out);
    if (status != FT_OK)
        return status;
    std::vector<LinkDevice> direct;
    if (ftdi_.listDevices(direct) != FT_OK)
        return FT_OK; // libusb trouble must not hide the kernel's ports
    // libftdi1 also sees the converters the kernel serves; those are listed once, as ports.
    for (LinkDevice& device : direct) {
        bool served = std::any_of(out.begin(), out.end(), [&](const LinkDevice& port) {
            return port.description == device.description &&
                   port.serialNumber == device.serialNumber;
        });
        if (!served)
            out.push_back(std::move(device));
    }
    return FT_OK;
}

LinkStatus AutoBackend::openByDescription(const std::string& description) {
    if (isOpen())
        return FT_DEVICE_NOT_OPENED;
    LinkStatus status = serial_.openByDescription(description);
    tried_ = &serial_;
    if (status == FT_DEVICE_NOT_FOUND) {
        status = ftdi_.openByDescription(description);
        // A bare "not found" from libusb says less than the kernel's port did.
        if (status == FT_OK || ftdi_.lastError().kind != LinkError::Kind::NotFound)
            tried_ = &ftdi_;
    }
    active_ = status != FT_OK    ? nullptr
              : serial_.isOpen() ? static_cast<LinkBackend*>(&serial_)
                                 : &ftdi_;
    return status;
}

LinkError AutoBackend::lastError() const {
    return active_ ? active_->lastError() : tried_ ? tried_->lastError() : serial_.lastError();
}

LinkStatus AutoBackend::close() {
    if (!active_)
        return FT_INVALID_HANDLE;
    LinkStatus status = active_->close();
    active_ = nullptr;
    return status;
}

LinkStatus AutoBackend::reset() {
    return active_ ? active_->reset() : FT_INVALID_HANDLE;
}

LinkStatus AutoBackend::setBaudRate(std::uint32_t baud) {
    return active_ ? active_->setBaudRate(baud) : FT_INVALID_HANDLE;
}

LinkStatus AutoBackend::setDataCharacteristics(std::uint8_t wordLength, std::uint8_t stopBits,
                                               std::uint8_t parity) {
    return active_ ? active_->setDataCharacteristics(wordLength, stopBits, parity)
                   : FT_INVALID_HANDLE;
}

LinkStatus AutoBackend::setFlowControl(std::uint16_t flowControl, std::uint8_t xon,
                                       std::uint8_t xoff) {
    return active_ ? active_->setFlowControl(flowControl, xon, xoff) : FT_INVALID_HANDLE;
}

LinkStatus AutoBackend::setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
    return active_ ? active_->setTimeouts(readMs, writeMs) : FT_INVALID_HANDLE;
}

LinkStatus AutoBackend::read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& received) {
    received = 0;
    return active_ ? active_->read(buffer, count, received) : FT_INVALID_HANDLE;
}

LinkStatus AutoBackend::write(const std::uint8_t* buffer, std::uint32_t count,
                              std::uint32_t& written) {
    written = 0;
    return active_ ? active_->write(buffer, count, written) : FT_INVALID_HANDLE;
}

LinkStatus AutoBackend::queueStatus(std::uint32_t& bytesWaiting) {
    bytesWaiting = 0;
    return active_ ? active_->queueStatus(bytesWaiting) : FT_INVALID_HANDLE;
}

LinkStatus AutoBackend::purge(std::uint32_t mask) {
    return active_ ? active_->purge(mask) : FT_INVALID_HANDLE;
}

bool AutoBackend::waitForData(Millis ms) {
    // Closed, the serial backend simply waits.
    return active_ ? active_->waitForData(ms) : serial_.waitForData(ms);
}

} // namespace kavro
