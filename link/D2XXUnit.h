#pragma once

#include "link/LinkBackend.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kavro {

// A device-information node as the converter's vendor lists it (100 bytes there).
struct DeviceInfoNode {
    std::uint32_t flags = 0;
    std::uint32_t type = 0;
    std::uint32_t id = 0;
    std::uint32_t locationId = 0;
    std::array<char, 16> serialNumber{};
    std::array<char, 64> description{};
    void* handle = nullptr;
};

// The only code that touches the converter: a small set of operations over one open
// device, one transmit and one receive buffer, and the status of the last transfer.
// Every operation except readDevice and writeDevice returns the status (0 = success).
// The line settings are kept in the vendor's codes and handed to the backend as one
// LineConfig.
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

    // Sets the line fields from line and applies them in the calling order the control
    // thread uses: data characteristics, baud rate, flow control, time-outs. The first
    // refused setting's status, or success.
    LinkStatus configureLine(const LineConfig& line);
    // Waits until a received byte is waiting or ms pass; true when one is there.
    bool waitForData(Millis ms);
    // Convenience for callers: copies bytes into transmitBuffer and writes them.
    std::uint32_t send(const std::uint8_t* bytes, std::uint32_t count);

    std::vector<std::uint8_t> transmitBuffer = std::vector<std::uint8_t>(65536);
    std::vector<std::uint8_t> receiveBuffer = std::vector<std::uint8_t>(65536);
    LinkStatus lastStatus = LinkStatus::Ok;
    std::uint32_t receiveQueueLength = 0;
    std::uint32_t deviceCount = 0;
    std::vector<DeviceInfoNode> deviceInfoList;
    std::array<char, 17> serialBuffer{};
    std::string serialNumber;
    std::array<char, 50> descriptionBuffer{};
    // Vendor codes: wordLength 7 or 8; stopBits 0 (one) or 2 (two); parity 0 none, 1 odd,
    // 2 even, 3 mark, 4 space; flowControl 0x0000 none, 0x0100 RTS/CTS, 0x0200 DTR/DSR,
    // 0x0400 XON/XOFF.
    std::uint32_t baudRate = 115200;
    std::uint8_t wordLength = 8;
    std::uint8_t stopBits = 0;
    std::uint8_t parity = 0;
    std::uint16_t flowControl = 0;
    std::uint8_t xonChar = 17;
    std::uint8_t xoffChar = 19;

    LinkBackend& backend() { return *backend_; }

private:
    // Hands the line with one change to the backend; kept when it takes it.
    LinkStatus reconfigure(const LineConfig& wanted);

    std::unique_ptr<LinkBackend> backend_;
    std::vector<LinkPort> listed_;
    LineConfig line_; // as the open port has it
};

} // namespace kavro
