#pragma once

#include "scan/trecdata.h"

#include <optional>
#include <string>
#include <vector>

namespace kavro {

// A region in degrees, with how the user gave it ("--roi 30:33") for messages.
struct RoiText {
    std::string text;
    double start = 0, end = 0;
};

// The regions editor's checks, as errors instead of questions: at most five regions,
// each on the 0.05-degree grid, within lower..upper (positions), start not above end,
// and each starting at least two steps after the previous one ends. Returns the regions
// in positions, or nullopt with the message in error.
std::optional<std::vector<Roi>> checkRois(const std::vector<RoiText>& rois, std::int32_t lower,
                                          std::int32_t upper, std::string& error);

} // namespace kavro
