#include "core/Rounding.h"

#include <cmath>
#include <limits>

namespace kavro {

namespace {

// Whole-valued doubles outside the int64 range (and NaN) would be undefined to convert.
std::int64_t toInt64Saturated(double whole) {
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (std::isnan(whole))
        return 0;
    if (whole >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (whole < -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(whole);
}

} // namespace

std::int64_t nint(double v) {
    // Decided on the exact value, so the floating-point rounding mode plays no part.
    const double below = std::floor(v);
    const double rest = v - below;
    double nearest = below + 1.0;
    if (rest < 0.5 || (rest == 0.5 && std::fmod(below, 2.0) == 0.0))
        nearest = below;
    return toInt64Saturated(nearest);
}

std::int64_t truncToInt(double v) {
    return toInt64Saturated(std::trunc(v));
}

} // namespace kavro
