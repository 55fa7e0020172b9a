#include "link/D2XXUnit.h"

#include <algorithm>
#include <cstring>

namespace kavro {

namespace {

// Copies at most N characters; the rest of the field stays NUL. A text of exactly N
// characters fills the field without a terminator, as the vendor's fields do.
template <std::size_t N> void copyField(std::array<char, N>& field, const std::string& text) {
    field.fill('\0');
    std::copy_n(text.begin(), std::min(text.size(), N), field.begin());
}

constexpr std::size_t serialLength = 16;

} // namespace

D2XXUnit::D2XXUnit(std::unique_ptr<LinkBackend> backend) : backend_(std::move(backend)) {}

LinkStatus D2XXUnit::GetFTDeviceCount() {
    LinkStatus status = backend_->listDevices(listed_);
    if (status == FT_OK)
        deviceCount = static_cast<std::uint32_t>(listed_.size());
    return status;
}

LinkStatus D2XXUnit::GetFTDeviceSerialNo(std::uint32_t index) {
    LinkStatus status = backend_->listDevices(listed_);
    if (status != FT_OK)
        return status;
    if (index >= listed_.size())
        return FT_DEVICE_NOT_FOUND;
    // serialBuffer has one byte more than the vendor's 16, so it always ends in a NUL.
    serialBuffer.fill('\0');
    const std::string& serial = listed_[index].serialNumber;
    std::copy_n(serial.begin(), std::min(serial.size(), serialLength), serialBuffer.begin());
    serialNumber.assign(serialBuffer.data(), strnlen(serialBuffer.data(), serialLength));
    return FT_OK;
}

LinkStatus D2XXUnit::Open_USB_Device_By_Device_Description(const std::string& description) {
    descriptionBuffer.fill('\0');
    std::size_t length = std::min(description.size(), descriptionBuffer.size() - 1);
    std::copy_n(description.begin(), length, descriptionBuffer.begin());
    // The vendor takes the buffer as a C string: it ends at the first NUL.
    return backend_->openByDescription(std::string(descriptionBuffer.data()));
}

LinkStatus D2XXUnit::closeDevice() {
    return backend_->close();
}

std::uint32_t D2XXUnit::readDevice(std::uint32_t count) {
    std::uint32_t received = 0;
    count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(receiveBuffer.size()));
    lastStatus = backend_->read(receiveBuffer.data(), count, received);
    return received;
}

std::uint32_t D2XXUnit::writeDevice(std::uint32_t count) {
    std::uint32_t written = 0;
    count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(transmitBuffer.size()));
    lastStatus = backend_->write(transmitBuffer.data(), count, written);
    return written;
}

LinkStatus D2XXUnit::resetDevice() {
    return backend_->reset();
}

LinkStatus D2XXUnit::setBaudRate() {
    return backend_->setBaudRate(baudRate);
}

LinkStatus D2XXUnit::setDataCharacteristics() {
    return backend_->setDataCharacteristics(wordLength, stopBits, parity);
}

LinkStatus D2XXUnit::setFlowControl() {
    return backend_->setFlowControl(flowControl, xonChar, xoffChar);
}

LinkStatus D2XXUnit::purgeReceive() {
    return backend_->purge(PURGE_RX);
}

LinkStatus D2XXUnit::purgeTransmit() {
    return backend_->purge(PURGE_TX);
}

LinkStatus D2XXUnit::setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
    return backend_->setTimeouts(readMs, writeMs);
}

LinkStatus D2XXUnit::getQueueStatus() {
    return backend_->queueStatus(receiveQueueLength);
}

LinkStatus D2XXUnit::createDeviceInfoList() {
    return GetFTDeviceCount();
}

LinkStatus D2XXUnit::getDeviceInfoList() {
    deviceInfoList.assign(deviceCount, FT_DEVICE_LIST_INFO_NODE{});
    // The nodes describe the devices as of the last count; one that went away since is
    // left empty rather than invented.
    std::size_t filled = std::min<std::size_t>(deviceCount, listed_.size());
    for (std::size_t i = 0; i < filled; ++i) {
        FT_DEVICE_LIST_INFO_NODE& node = deviceInfoList[i];
        node.LocId = listed_[i].locationId;
        copyField(node.SerialNumber, listed_[i].serialNumber);
        copyField(node.Description, listed_[i].description);
    }
    return FT_OK;
}

bool D2XXUnit::waitForData(Millis ms) {
    return backend_->waitForData(ms);
}

std::uint32_t D2XXUnit::send(const std::uint8_t* bytes, std::uint32_t count) {
    count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(transmitBuffer.size()));
    std::copy_n(bytes, count, transmitBuffer.begin());
    return writeDevice(count);
}

} // namespace kavro
