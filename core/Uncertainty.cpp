#include "core/Uncertainty.h"

#include "core/NumberText.h"

#include <algorithm>
#include <cmath>

namespace kavro {

namespace {
constexpr int significantDigits = 2;
constexpr int mostDecimals = 12;

bool usable(std::optional<double> u) {
    return u && std::isfinite(*u) && *u > 0;
}
} // namespace

int decimalsForUncertainty(std::optional<double> uncertainty, int fallback) {
    if (!usable(uncertainty))
        return fallback;
    int decimals = significantDigits - 1 - int(std::floor(std::log10(*uncertainty)));
    // 0.0996 to two digits is 0.10: one decimal place fewer.
    if (std::round(*uncertainty * std::pow(10.0, decimals)) >= std::pow(10.0, significantDigits))
        --decimals;
    return std::clamp(decimals, 0, mostDecimals);
}

std::string withUncertainty(double value, std::optional<double> uncertainty, int fallback,
                            char decimalSeparator) {
    const int decimals = decimalsForUncertainty(uncertainty, fallback);
    std::string text = formatFixed(value, decimals, decimalSeparator);
    if (usable(uncertainty))
        text += " ± " + formatFixed(*uncertainty, decimals, decimalSeparator);
    return text;
}

} // namespace kavro
