#pragma once

// An option that steps a setting through a series: "300:700:20" (from, to, step) or a list
// of the values at hand, "0,0.02,0.05".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::cli {

struct SeriesValue {
    double value;
    std::string text; // as a row shows it
};

bool isSeries(std::string_view text);
// Each value within lo..hi; nullopt after reporting.
std::optional<std::vector<SeriesValue>> seriesOption(std::string_view command,
                                                     const std::string& option,
                                                     const std::string& text, double lo, double hi,
                                                     const std::string& unit);

} // namespace kavro::cli
