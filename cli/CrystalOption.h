#pragma once

#include "cli/CommandArgs.h"

#include <optional>
#include <string>

namespace kavro::cli {

void addCrystalOptions(OptionSpec& spec);

struct CrystalChoice {
    double spacingPm = 282.01;
    std::string name = "NaCl (200)"; // empty for a typed spacing
};
// --crystal NAME or --spacing PM (NaCl when neither); nullopt after reporting.
std::optional<CrystalChoice> crystalChoiceFrom(std::string_view command, const CommandArgs& args);

} // namespace kavro::cli
