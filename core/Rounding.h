#pragma once

#include <cstdint>

namespace kavro {

// Nearest integer, exact halves to the even neighbour.
std::int64_t nint(double v);
// Drops the fraction towards zero.
std::int64_t truncToInt(double v);
// Integer division and remainder with the sign of the dividend (-7 mod 4 = -3).
constexpr std::int64_t divTrunc(std::int64_t a, std::int64_t b) {
    return a / b;
}
constexpr std::int64_t modTrunc(std::int64_t a, std::int64_t b) {
    return a % b;
}
// Floor and ceiling of a / b for b > 0, for view arithmetic over negative positions.
constexpr std::int64_t divFloor(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
constexpr std::int64_t divCeil(std::int64_t a, std::int64_t b) {
    return -divFloor(-a, b);
}

} // namespace kavro
