#include "Replies.h"

#include <algorithm>

namespace kavro::test {

std::size_t payloadLength(std::uint8_t code) {
    switch (code) {
    case 'W':
        return 4;
    case 'S':
    case 'c':
    case 'C':
    case 's':
        return 6;
    case 'I':
        return 2;
    case 'x':
        return 64;
    default:
        return 0;
    }
}

std::vector<Reply> splitReplies(const std::vector<std::uint8_t>& bytes) {
    std::vector<Reply> replies;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::uint8_t code = bytes[i++];
        const std::size_t n = std::min(payloadLength(code), bytes.size() - i);
        replies.push_back({code, std::string(bytes.begin() + i, bytes.begin() + i + n)});
        i += n;
    }
    return replies;
}

std::string codesOf(const std::vector<Reply>& replies) {
    std::string codes;
    for (const Reply& r : replies)
        codes += r.code == 6 ? '6' : r.code == 3 ? '3' : static_cast<char>(r.code);
    return codes;
}

} // namespace kavro::test
