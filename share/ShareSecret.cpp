#include "share/ShareSecret.h"

#include <array>

namespace kavro {

std::string newShareSecret() {
    std::array<std::uint8_t, 16> bits{};
    systemRandomBytes(bits);
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t b : bits) {
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    return text;
}

bool sameSecret(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace kavro
