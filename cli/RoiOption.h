#pragma once

#include "scan/trecdata.h"

#include <optional>
#include <string>
#include <vector>

namespace kavro::cli {

// A region as typed: "START:END" in degrees.
struct RoiText {
    std::string text;
    double start = 0, end = 0;
};

// Takes every "--roi A:B" (also "--roi=A:B" and "A:B,C:D") out of args; nullopt after
// reporting a value that is not two numbers.
std::optional<std::vector<RoiText>> takeRoiOptions(std::vector<std::string>& args);

// The regions editor's checks, as errors instead of questions: at most five regions,
// each on the 0.05-degree grid, within lower..upper (positions), start not above end,
// and each starting at least two steps after the previous one ends. Returns the regions
// in positions, or nullopt with the message in error.
std::optional<std::vector<Roi>> checkRois(const std::vector<RoiText>& rois, std::int32_t lower,
                                          std::int32_t upper, std::string& error);

} // namespace kavro::cli
