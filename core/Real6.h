#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kavro {

// The 6-byte real of the settings image, scan records and scan files: byte 0 is the
// exponent biased by 129 (0 = the value 0), bytes 1..5 a little-endian 40-bit field whose
// low 39 bits are the fraction and whose top bit is the sign.
using Real6 = std::array<std::uint8_t, 6>;

inline constexpr Real6 real6Zero{};

double fromReal6(const Real6& r);
// Rounds the fraction to nearest, ties away from zero; magnitudes below 2^-128 become 0.
// Values too large for the exponent byte (and NaN and infinities) are refused.
std::optional<Real6> toReal6(double v);
// For values known to fit (counting rates, voltages, thicknesses): a value too large
// saturates at the largest Real6 of its sign instead; NaN becomes 0.
Real6 toReal6Clamped(double v);
// The shortest fixed-point text, with at least one decimal, that reads back as this very
// Real6: 0.02 mm reads "0.02", not "0.0", so a text shown and entered again changes nothing.
std::string real6Text(const Real6& r, char decimalSeparator);

} // namespace kavro
