#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kavro::test {

// One reply of the apparatus: its code and the bytes of its payload.
struct Reply {
    std::uint8_t code;
    std::string payload;

    // The payload's hex digits as a number.
    unsigned long value() const { return std::stoul(payload, nullptr, 16); }
};

// Payload length of each reply code; 0 for codes without one.
std::size_t payloadLength(std::uint8_t code);

// Splits a byte stream into replies; a payload cut off at the end is kept as it came.
std::vector<Reply> splitReplies(const std::vector<std::uint8_t>& bytes);

// The codes of the replies, in order, as text ("6W" for an ack then a position).
std::string codesOf(const std::vector<Reply>& replies);

} // namespace kavro::test
