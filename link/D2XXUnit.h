#pragma once

#include "link/LinkBackend.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kavro {

// A device-information node as the vendor lists it.
struct FT_DEVICE_LIST_INFO_NODE {
    std::uint32_t Flags = 0;
    std::uint32_t Type = 0;
    std::uint32_t ID = 0;
    std::uint32_t LocId = 0;
    std::array<char, 16> SerialNumber{};
    std::array<char, 64> Description{};
    void* ftHandle = nullptr;
};

// The only code that touches the converter: a small set of operations over one open
// device, one transmit and one receive buffer, and the status of the last transfer.
// Every operation except readDevice and writeDevice returns the status (0 = success).
class D2XXUnit {
public:
    explicit D2XXUnit(std::unique_ptr<LinkBackend> backend);

    LinkStatus GetFTDeviceCount();
    LinkStatus GetFTDeviceSerialNo(std::uint32_t index);
    LinkStatus Open_USB_Device_By_Device_Description(const std::string& description);
    LinkStatus closeDevice();
    // Returns the bytes placed at the start of receiveBuffer; lastStatus := status.
    std::uint32_t readDevice(std::uint32_t count);
    // Sends the first count bytes of transmitBuffer; lastStatus := status.
    std::uint32_t writeDevice(std::uint32_t count);
    LinkStatus resetDevice();
    LinkStatus setBaudRate();
    LinkStatus setDataCharacteristics();
    LinkStatus setFlowControl();
    LinkStatus purgeReceive();
    LinkStatus purgeTransmit();
    LinkStatus setTimeouts(std::uint32_t readMs, std::uint32_t writeMs);
    LinkStatus getQueueStatus();
    LinkStatus createDeviceInfoList();
    LinkStatus getDeviceInfoList();

    // Waits until a received byte is waiting or ms pass; true when one is there.
    bool waitForData(Millis ms);
    // Convenience for callers: copies bytes into transmitBuffer and writes them.
    std::uint32_t send(const std::uint8_t* bytes, std::uint32_t count);

    std::vector<std::uint8_t> transmitBuffer = std::vector<std::uint8_t>(65536);
    std::vector<std::uint8_t> receiveBuffer = std::vector<std::uint8_t>(65536);
    LinkStatus lastStatus = FT_OK;
    std::uint32_t receiveQueueLength = 0;
    std::uint32_t deviceCount = 0;
    std::vector<FT_DEVICE_LIST_INFO_NODE> deviceInfoList;
    std::array<char, 17> serialBuffer{};
    std::string serialNumber;
    std::array<char, 50> descriptionBuffer{};
    std::uint32_t baudRate = 115200;
    std::uint8_t wordLength = 8;
    std::uint8_t stopBits = 0;
    std::uint8_t parity = 0;
    std::uint16_t flowControl = 0;
    std::uint8_t xonChar = 17;
    std::uint8_t xoffChar = 19;

    LinkBackend& backend() { return *backend_; }

private:
    std::unique_ptr<LinkBackend> backend_;
    std::vector<LinkDevice> listed_;
};

} // namespace kavro
