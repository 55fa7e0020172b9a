#pragma once

#include <string>

namespace kavro {

// 128 random bits from the kernel as 32 lower-case hex digits: the part of the page's
// address without which the server answers nothing. Throws std::runtime_error when the
// kernel gives no randomness.
std::string newShareSecret();

// Compares in a time that does not depend on where the texts differ.
bool sameSecret(const std::string& a, const std::string& b);

} // namespace kavro
