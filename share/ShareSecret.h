#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kavro {

// 128 random bits from the kernel as 32 lower-case hex digits: the part of the page's
// address without which the server answers nothing. Throws std::runtime_error when the
// kernel gives no randomness.
std::string newShareSecret();

// Compares in a time that does not depend on where the texts differ.
bool sameSecret(std::string_view a, std::string_view b);

// Fills `into` from the system's source of cryptographic randomness; throws
// std::runtime_error when there is none.
void systemRandomBytes(std::span<std::uint8_t> into);

} // namespace kavro
