#pragma once

#include "sim/Apparatus.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace kavro {

// The simulated unit's options, the same in kavro-sim, kavro --simulate, kavro-cli
// --simulate and Python (there with '_' for '-').
struct SimulatorOption {
    std::string_view name; // without the leading "--"
    std::string_view value;
    std::string_view help;
    // Sets the option from its text; throws std::invalid_argument with a message for the
    // user that names the option as `shownAs` ("--sim-anode", "sim_anode").
    void (*apply)(ApparatusOptions& options, std::string_view text, const std::string& shownAs);
};
extern const std::array<SimulatorOption, 7> simulatorOptions;

// The option named so (without "--"), or null.
const SimulatorOption* findSimulatorOption(std::string_view name);

// The options' lines for a --help text: each name at `indent`, its help from `column`.
std::string simulatorOptionsHelp(std::size_t indent, std::size_t column);

// A whole number or decimal number of an option, in min..max; throws std::invalid_argument
// "OPTION: not a number from MIN to MAX: 'TEXT'" otherwise.
template <typename Number>
Number optionNumber(std::string_view option, std::string_view text, Number min, Number max) {
    Number value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Written so that nan, which compares false with everything, is out of range too.
    if (ec == std::errc() && end == text.data() + text.size() && value >= min && value <= max)
        return value;
    const auto shown = [](Number v) {
        if constexpr (std::is_floating_point_v<Number>) {
            char out[32];
            std::snprintf(out, sizeof out, "%g", v);
            return std::string(out);
        } else {
            return std::to_string(v);
        }
    };
    throw std::invalid_argument(std::string(option) + ": not a number from " + shown(min) + " to " +
                                shown(max) + ": '" + std::string(text) + "'");
}

} // namespace kavro
