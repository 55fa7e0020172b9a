#pragma once

// Windows only: the COM ports Windows' Ports class lists (SetupAPI).

#include "link/LinkError.h"

#include <optional>
#include <string>
#include <vector>

namespace kavro {

struct ComPort {
    std::string name;        // "COM5"
    std::string description; // the USB product string the bus reports ("MQ417")
    std::string serial;      // the converter's USB serial number, where the driver shows it
    std::optional<unsigned> latencyMs; // FTDI driver's latency timer, where it keeps one
};

std::vector<ComPort> listComPorts();

// The device path CreateFileW opens for a port name: "\\.\COM5" (which also reaches
// COM10 and above).
std::wstring comPortPath(const std::string& name);
// A Win32 error of opening or using the port, by its kind. Windows cannot tell which
// program holds a port: "access denied" there means another program has it open.
LinkError comPortError(unsigned long code, std::string port);

} // namespace kavro
