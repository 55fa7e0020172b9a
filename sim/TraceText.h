#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kavro {

// Texts of the simulator's trace lines.

// A code byte as the trace shows it: the character when printable, else two hex digits.
std::string codeText(std::uint8_t code);
// Bytes as upper-case hex digit pairs.
std::string hexText(const std::uint8_t* data, std::size_t count);
// One number through a printf format.
std::string formatted(const char* format, double value);

} // namespace kavro
