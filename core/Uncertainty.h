#pragma once

#include <optional>
#include <string>

namespace kavro {

// How a measured figure is printed: its uncertainty to two significant digits, the value to
// the same decimal place (8.048123 ± 0.00341 keV reads "8.0481 ± 0.0034"). Every table,
// label and printout that shows a figure with its uncertainty takes its decimals from here.

// Decimals that show two significant digits of the uncertainty (never fewer than none);
// `fallback` when there is no usable uncertainty (zero, negative, not finite).
int decimalsForUncertainty(std::optional<double> uncertainty, int fallback);
// "282.013 ± 0.041"; the value alone with `fallback` decimals when the uncertainty is unusable.
std::string withUncertainty(double value, std::optional<double> uncertainty, int fallback,
                            char decimalSeparator);

} // namespace kavro
