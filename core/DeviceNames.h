#pragma once

#include <string_view>

namespace kavro {

// Whether Windows takes a file of this name for a device (CON, PRN, AUX, NUL, COM0 to COM9,
// LPT0 to LPT9, in any case and with any extension: "com5.rtg" opens the serial port). Only
// the last part of a path counts.
bool isWindowsDeviceName(std::string_view path);

} // namespace kavro
