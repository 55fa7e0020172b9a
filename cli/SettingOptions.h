#pragma once

// Options that set what the scalar window sets, shared by the commands that send them.

#include "cli/CommandArgs.h"
#include "headless/FilterPlan.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kavro::cli {

// The index of a case-insensitive name; nullopt after reporting the names allowed.
std::optional<std::uint8_t> nameIndex(std::string_view command,
                                      std::span<const std::string_view> names,
                                      const std::string& option, const std::string& text);

// A number option within lo..hi; nullopt after reporting.
std::optional<double> rangedOption(std::string_view command, const CommandArgs& args,
                                   const std::string& option, double lo, double hi,
                                   const std::string& unit);

// --filter EL and --thickness MM.
struct FilterSettings : FilterPlan {
    std::string thicknessText; // as typed
};
void addFilterOptions(OptionSpec& spec);
// nullopt after reporting a refused value.
std::optional<FilterSettings> filterSettingsFrom(std::string_view command, const CommandArgs& args);

} // namespace kavro::cli
