#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

namespace kavro {

// Names typed by a user ("nacl", "NI") against the program's own, ASCII letters compared
// without case.
inline bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace kavro
