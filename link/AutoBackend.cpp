#include "link/AutoBackend.h"

#include <algorithm>

namespace kavro {

AutoBackend::AutoBackend(SerialBackend serial) : serial_(std::move(serial)) {}

std::vector<LinkPort> AutoBackend::list() {
    std::vector<LinkPort> out = serial_.list();
    // libftdi1 also sees the converters the kernel serves; those are listed once, as ports.
    // libusb trouble leaves its list empty and must not hide the kernel's ports.
    for (LinkPort& device : ftdi_.list()) {
        bool served = std::any_of(out.begin(), out.end(), [&](const LinkPort& port) {
            return port.description == device.description &&
                   port.serialNumber == device.serialNumber;
        });
        if (!served)
            out.push_back(std::move(device));
    }
    return out;
}

LinkStatus AutoBackend::open(const std::string& description, const LineConfig& line) {
    if (isOpen())
        return LinkStatus::DeviceNotOpened;
    LinkStatus status = serial_.open(description, line);
    tried_ = &serial_;
    if (status == LinkStatus::DeviceNotFound) {
        status = ftdi_.open(description, line);
        // A bare "not found" from libusb says less than the kernel's port did.
        if (status == LinkStatus::Ok || ftdi_.lastError().kind != LinkError::Kind::NotFound)
            tried_ = &ftdi_;
    }
    active_ = status != LinkStatus::Ok ? nullptr
              : serial_.isOpen()       ? static_cast<LinkBackend*>(&serial_)
                                       : &ftdi_;
    return status;
}

LinkError AutoBackend::lastError() const {
    return active_ ? active_->lastError() : tried_ ? tried_->lastError() : serial_.lastError();
}

LinkStatus AutoBackend::close() {
    if (!active_)
        return LinkStatus::InvalidHandle;
    LinkStatus status = active_->close();
    active_ = nullptr;
    return status;
}

LinkStatus AutoBackend::configure(const LineConfig& line) {
    return active_ ? active_->configure(line) : LinkStatus::InvalidHandle;
}

LinkStatus AutoBackend::read(std::span<std::uint8_t> into, std::uint32_t& received) {
    received = 0;
    return active_ ? active_->read(into, received) : LinkStatus::InvalidHandle;
}

LinkStatus AutoBackend::write(std::span<const std::uint8_t> bytes, std::uint32_t& written) {
    written = 0;
    return active_ ? active_->write(bytes, written) : LinkStatus::InvalidHandle;
}

LinkStatus AutoBackend::waitForData(Millis ms, std::uint32_t& waiting) {
    // Closed, the serial backend simply waits.
    return active_ ? active_->waitForData(ms, waiting) : serial_.waitForData(ms, waiting);
}

LinkStatus AutoBackend::flush(LinkBuffers which) {
    return active_ ? active_->flush(which) : LinkStatus::InvalidHandle;
}

} // namespace kavro
