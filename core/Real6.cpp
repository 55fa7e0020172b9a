#include "core/Real6.h"

#include "core/NumberText.h"

#include <charconv>
#include <cmath>

namespace kavro {

namespace {

constexpr int exponentBias = 129;
constexpr int fractionBits = 39;
constexpr std::uint64_t fractionLimit = std::uint64_t{1} << fractionBits;
constexpr std::uint64_t signBit = fractionLimit;
constexpr int smallestExponent = 1 - exponentBias; // 2^-128
constexpr int largestBiasedExponent = 255;

Real6 pack(int biasedExponent, std::uint64_t fraction, bool negative) {
    std::uint64_t field = fraction | (negative ? signBit : 0);
    Real6 r{};
    r[0] = static_cast<std::uint8_t>(biasedExponent);
    for (int i = 1; i < 6; ++i, field >>= 8)
        r[i] = static_cast<std::uint8_t>(field & 0xFF);
    return r;
}

} // namespace

double fromReal6(const Real6& r) {
    if (r[0] == 0)
        return 0.0;
    std::uint64_t field = 0;
    for (int i = 5; i >= 1; --i)
        field = (field << 8) | r[i];
    const double magnitude =
        std::ldexp(static_cast<double>(fractionLimit + (field & (signBit - 1))),
                   r[0] - exponentBias - fractionBits);
    return (field & signBit) ? -magnitude : magnitude;
}

std::optional<Real6> toReal6(double v) {
    if (!std::isfinite(v))
        return std::nullopt;
    const double magnitude = std::fabs(v);
    if (magnitude < std::ldexp(1.0, smallestExponent))
        return real6Zero;
    int e = 0;
    const double mantissa = std::frexp(magnitude, &e); // magnitude = mantissa * 2^e, 0.5 <= m < 1
    int biasedExponent = e - 1 + exponentBias;
    // Exact in a double: 2m - 1 has at most 52 bits after the point, scaling keeps them all.
    auto fraction =
        static_cast<std::uint64_t>(std::round(std::ldexp(2.0 * mantissa - 1.0, fractionBits)));
    if (fraction == fractionLimit) {
        fraction = 0;
        ++biasedExponent;
    }
    if (biasedExponent > largestBiasedExponent)
        return std::nullopt;
    return pack(biasedExponent, fraction, std::signbit(v));
}

Real6 toReal6Clamped(double v) {
    if (std::isnan(v))
        return real6Zero;
    if (auto r = toReal6(v))
        return *r;
    return pack(largestBiasedExponent, fractionLimit - 1, std::signbit(v));
}

std::string real6Text(const Real6& r, char decimalSeparator) {
    // A Real6 holds about 12 significant digits; far below 1 they need more decimals.
    constexpr int mostDecimals = 45;
    const double v = fromReal6(r);
    int decimals = 1;
    for (; decimals < mostDecimals; ++decimals) {
        const std::string text = formatFixed(v, decimals, '.');
        double read = 0;
        std::from_chars(text.data(), text.data() + text.size(), read);
        if (toReal6Clamped(read) == r)
            break;
    }
    return formatFixed(v, decimals, decimalSeparator);
}

} // namespace kavro
