#include "sim/TraceText.h"

#include <cstdio>

namespace kavro {

std::string codeText(std::uint8_t code) {
    char text[8];
    if (code > 0x20 && code < 0x7F)
        std::snprintf(text, sizeof text, "%c", code);
    else
        std::snprintf(text, sizeof text, "%02X", code);
    return text;
}

std::string hexText(const std::uint8_t* data, std::size_t count) {
    std::string text;
    char pair[3];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", data[i]);
        text += pair;
    }
    return text;
}

std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace kavro
