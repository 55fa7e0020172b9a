#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kavro {

// The parts of `text` between the separators, empty ones kept ("a,,b" gives three).
inline std::vector<std::string> splitAt(std::string_view text, char separator) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

} // namespace kavro
