#pragma once

#include "scan/trecdata.h"

#include <string_view>
#include <utility>
#include <vector>

// The rules for regions of interest typed in degrees, shared by the regions editor and
// kavro-cli's --roi.
namespace kavro {

enum class AngleCode { Ok = 0, Empty = -1, NotNumber = -2, BelowStart = -3, AboveEnd = -4 };

struct AngleCell {
    AngleCode code = AngleCode::Empty;
    double degrees = 0;
};

// A typed angle (the windows read it by their number rule) within the positions lower..upper.
AngleCode angleRangeCode(double degrees, std::int32_t lower, std::int32_t upper);
// Within a millionth of a 0.05-degree step.
bool onAngleGrid(double degrees);
std::int16_t positionOfAngle(double degrees);
// A region must start at least two steps after the previous one ends.
bool startsApart(const Roi& previous, const Roi& next);

// Typed (start, end) pairs converted to positions, with what is wrong with them.
struct RoiReview {
    std::vector<Roi> regions;
    bool offGrid = false;
    bool disorder = false; // reversed, unsorted, overlapping or too close
};
RoiReview reviewRois(const std::vector<std::pair<double, double>>& degrees);
// Reversed pairs swapped, sorted by start (stable), overlapping or touching ones merged.
std::vector<Roi> rearrangeRois(std::vector<Roi> regions);

} // namespace kavro
