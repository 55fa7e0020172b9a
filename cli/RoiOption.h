#pragma once

#include "headless/RoiCheck.h"

#include <optional>
#include <string>
#include <vector>

namespace kavro::cli {

// Takes every "--roi A:B" (also "--roi=A:B" and "A:B,C:D") out of args; nullopt after
// reporting a value that is not two numbers.
std::optional<std::vector<RoiText>> takeRoiOptions(std::vector<std::string>& args);

} // namespace kavro::cli
