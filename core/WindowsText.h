#pragma once

// Text at the Win32 API's edge (Windows builds only): the program's strings are UTF-8, the
// API's wide functions take UTF-16.

#include <string>
#include <string_view>

namespace kavro {

std::wstring widePath(std::string_view utf8);
std::string utf8Text(std::wstring_view wide);
// The system's own text for a Win32 error code, without the closing full stop.
std::string windowsErrorText(unsigned long code);

} // namespace kavro
