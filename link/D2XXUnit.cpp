#include "link/D2XXUnit.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace kavro {

namespace {

// Copies at most N characters; the rest of the field stays NUL. A text of exactly N
// characters fills the field without a terminator, as the vendor's fields do.
template <std::size_t N> void copyField(std::array<char, N>& field, const std::string& text) {
    field.fill('\0');
    std::copy_n(text.begin(), std::min(text.size(), N), field.begin());
}

constexpr std::size_t serialLength = 16;

std::optional<FlowControl> flowControlOf(std::uint16_t code) {
    switch (code) {
    case 0x0000:
        return FlowControl::None;
    case 0x0100:
        return FlowControl::RtsCts;
    case 0x0200:
        return FlowControl::DtrDsr;
    case 0x0400:
        return FlowControl::XonXoff;
    default:
        return std::nullopt;
    }
}

std::uint16_t flowControlCode(FlowControl flow) {
    switch (flow) {
    case FlowControl::RtsCts:
        return 0x0100;
    case FlowControl::DtrDsr:
        return 0x0200;
    case FlowControl::XonXoff:
        return 0x0400;
    case FlowControl::None:
        break;
    }
    return 0x0000;
}

} // namespace

D2XXUnit::D2XXUnit(std::unique_ptr<LinkBackend> backend) : backend_(std::move(backend)) {}

LinkStatus D2XXUnit::GetFTDeviceCount() {
    listed_ = backend_->list();
    deviceCount = static_cast<std::uint32_t>(listed_.size());
    return LinkStatus::Ok;
}

LinkStatus D2XXUnit::GetFTDeviceSerialNo(std::uint32_t index) {
    listed_ = backend_->list();
    if (index >= listed_.size())
        return LinkStatus::DeviceNotFound;
    // serialBuffer has one byte more than the vendor's 16, so it always ends in a NUL.
    serialBuffer.fill('\0');
    const std::string& serial = listed_[index].serialNumber;
    std::copy_n(serial.begin(), std::min(serial.size(), serialLength), serialBuffer.begin());
    serialNumber.assign(serialBuffer.data(), strnlen(serialBuffer.data(), serialLength));
    return LinkStatus::Ok;
}

LinkStatus D2XXUnit::Open_USB_Device_By_Device_Description(const std::string& description) {
    descriptionBuffer.fill('\0');
    std::size_t length = std::min(description.size(), descriptionBuffer.size() - 1);
    std::copy_n(description.begin(), length, descriptionBuffer.begin());
    // The vendor takes the buffer as a C string: it ends at the first NUL.
    return backend_->open(std::string(descriptionBuffer.data()), line_);
}

LinkStatus D2XXUnit::closeDevice() {
    return backend_->close();
}

std::uint32_t D2XXUnit::readDevice(std::uint32_t count) {
    std::uint32_t received = 0;
    count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(receiveBuffer.size()));
    lastStatus = backend_->read({receiveBuffer.data(), count}, received);
    return received;
}

std::uint32_t D2XXUnit::writeDevice(std::uint32_t count) {
    std::uint32_t written = 0;
    count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(transmitBuffer.size()));
    lastStatus = backend_->write({transmitBuffer.data(), count}, written);
    return written;
}

LinkStatus D2XXUnit::resetDevice() {
    return backend_->flush(LinkBuffers::Both);
}

LinkStatus D2XXUnit::reconfigure(const LineConfig& wanted) {
    if (!backend_->isOpen())
        return LinkStatus::InvalidHandle;
    const LinkStatus status = backend_->configure(wanted);
    if (status == LinkStatus::Ok)
        line_ = wanted;
    return status;
}

LinkStatus D2XXUnit::setBaudRate() {
    LineConfig wanted = line_;
    wanted.baudRate = baudRate;
    return reconfigure(wanted);
}

LinkStatus D2XXUnit::setDataCharacteristics() {
    if ((wordLength != 7 && wordLength != 8) || (stopBits != 0 && stopBits != 2) || parity > 4)
        return backend_->isOpen() ? LinkStatus::InvalidParameter : LinkStatus::InvalidHandle;
    LineConfig wanted = line_;
    wanted.dataBits = wordLength;
    wanted.stopBits = stopBits == 2 ? StopBits::Two : StopBits::One;
    wanted.parity = static_cast<Parity>(parity);
    return reconfigure(wanted);
}

LinkStatus D2XXUnit::setFlowControl() {
    const auto flow = flowControlOf(flowControl);
    if (!flow)
        return backend_->isOpen() ? LinkStatus::InvalidParameter : LinkStatus::InvalidHandle;
    LineConfig wanted = line_;
    wanted.flowControl = *flow;
    wanted.xonChar = xonChar;
    wanted.xoffChar = xoffChar;
    return reconfigure(wanted);
}

LinkStatus D2XXUnit::setTimeouts(std::uint32_t readMs, std::uint32_t writeMs) {
    LineConfig wanted = line_;
    wanted.readTimeoutMs = readMs;
    wanted.writeTimeoutMs = writeMs;
    return reconfigure(wanted);
}

LinkStatus D2XXUnit::configureLine(const LineConfig& line) {
    baudRate = line.baudRate;
    wordLength = line.dataBits;
    stopBits = line.stopBits == StopBits::Two ? 2 : 0;
    parity = static_cast<std::uint8_t>(line.parity);
    flowControl = flowControlCode(line.flowControl);
    xonChar = line.xonChar;
    xoffChar = line.xoffChar;
    LinkStatus status = setDataCharacteristics();
    if (status == LinkStatus::Ok)
        status = setBaudRate();
    if (status == LinkStatus::Ok)
        status = setFlowControl();
    if (status == LinkStatus::Ok)
        status = setTimeouts(std::uint32_t(line.readTimeoutMs), std::uint32_t(line.writeTimeoutMs));
    return status;
}

LinkStatus D2XXUnit::purgeReceive() {
    return backend_->flush(LinkBuffers::Input);
}

LinkStatus D2XXUnit::purgeTransmit() {
    return backend_->flush(LinkBuffers::Output);
}

LinkStatus D2XXUnit::getQueueStatus() {
    return backend_->waitForData(0, receiveQueueLength);
}

LinkStatus D2XXUnit::createDeviceInfoList() {
    return GetFTDeviceCount();
}

LinkStatus D2XXUnit::getDeviceInfoList() {
    deviceInfoList.assign(deviceCount, DeviceInfoNode{});
    // The nodes describe the devices as of the last count; one that went away since is
    // left empty rather than invented.
    std::size_t filled = std::min<std::size_t>(deviceCount, listed_.size());
    for (std::size_t i = 0; i < filled; ++i) {
        DeviceInfoNode& node = deviceInfoList[i];
        node.locationId = listed_[i].locationId;
        copyField(node.serialNumber, listed_[i].serialNumber);
        copyField(node.description, listed_[i].description);
    }
    return LinkStatus::Ok;
}

bool D2XXUnit::waitForData(Millis ms) {
    std::uint32_t waiting = 0;
    return backend_->waitForData(ms, waiting) == LinkStatus::Ok && waiting > 0;
}

std::uint32_t D2XXUnit::send(const std::uint8_t* bytes, std::uint32_t count) {
    count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(transmitBuffer.size()));
    std::copy_n(bytes, count, transmitBuffer.begin());
    return writeDevice(count);
}

} // namespace kavro
