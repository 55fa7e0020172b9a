#include "cli/SeriesOption.h"

#include "cli/CommandArgs.h"
#include "core/NumberText.h"

#include <cmath>

namespace kavro::cli {

namespace {

// More steps than any lesson's series: a typing slip ("0:100:0.001") is refused instead.
constexpr std::size_t mostSteps = 1000;

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

} // namespace

bool isSeries(std::string_view text) {
    return text.find(':') != std::string_view::npos || text.find(',') != std::string_view::npos;
}

std::optional<std::vector<SeriesValue>> seriesOption(std::string_view command,
                                                     const std::string& option,
                                                     const std::string& text, double lo, double hi,
                                                     const std::string& unit) {
    const auto refuse = [&](const std::string& why) {
        reportError(command, option + " " + text + ": " + why);
        return std::nullopt;
    };
    const bool range = text.find(':') != std::string::npos;
    const std::vector<std::string> parts = split(text, range ? ':' : ',');
    std::vector<double> numbers;
    for (const std::string& part : parts) {
        const auto v = parseNumber(part, '.');
        if (!v)
            return refuse("\"" + part + "\" is no number");
        numbers.push_back(*v);
    }
    std::vector<double> values;
    if (range) {
        if (numbers.size() != 3)
            return refuse("expected FROM:TO:STEP");
        const double from = numbers[0], to = numbers[1], step = numbers[2];
        if (!(step > 0) || to < from)
            return refuse("the step must be above 0 and TO not below FROM");
        const double steps = std::floor((to - from) / step + 1e-9);
        if (steps + 1 > double(mostSteps))
            return refuse("more than " + std::to_string(mostSteps) + " steps");
        for (int i = 0; i <= int(steps); ++i)
            values.push_back(from + i * step);
    } else {
        values = numbers;
    }
    std::vector<SeriesValue> series;
    for (double v : values) {
        // The value as a row shows it, without the last bits of the step's sum.
        const double rounded = std::round(v * 1e9) / 1e9;
        if (rounded < lo || rounded > hi)
            return refuse("each value must lie between " + toFileText(lo) + " and " +
                          toFileText(hi) + unit);
        series.push_back({rounded, toFileText(rounded)});
    }
    return series;
}

} // namespace kavro::cli
