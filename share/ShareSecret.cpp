#include "share/ShareSecret.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <sys/random.h>

namespace kavro {

std::string newShareSecret() {
    std::array<std::uint8_t, 16> bits{};
    std::size_t got = 0;
    while (got < bits.size()) {
        const ssize_t n = getrandom(bits.data() + got, bits.size() - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("no random numbers for the page's secret");
        got += std::size_t(n);
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t b : bits) {
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    return text;
}

bool sameSecret(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace kavro
