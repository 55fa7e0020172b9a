#pragma once

#include "core/Elements.h"
#include "scalar/ScalarTable.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

// What the scalar chart draws against: one item of the "Independent variable" group.
struct IndependentVariable {
    std::string_view caption;    // the radio button
    std::string_view chartTitle; // the chart's title
    std::string_view axisTitle;  // the bottom axis
    std::size_t column;          // the table column giving X
    bool labelled;               // X is an index into a list; the point carries its text
};
inline constexpr std::array<IndependentVariable, 6> independentVariables{{
    {"Detector HV", "Radiation counts vs. Detector HV", "Detector HV [V]", 1, false},
    {"Rotary radiator selection", "Radiation counts vs. Rotary radiator selection",
     "Rotary radiator selection", 2, true},
    {"Filter selection", "Radiation counts vs. Filter selection", "Filter selection", 3, true},
    {"Detector position", "Radiation counts vs. Detector position", "Detector position", 4, true},
    {"Filter thicknes", "Radiation counts vs. Filter thickness", "Filter thickness [mm]", 5, false},
    {"X-ray tube current", "Radiation counts vs. X-ray tube current",
     "X-ray tube current [\u00b5A]", 6, false},
}};

struct ChartPoint {
    double x = 0, y = 0;
    std::string label; // the list text in the labelled modes, else empty
    Rgb colour;
};

// "E. S. 13" .. "E. S. 30"
std::string detectorPosName(int index);
// Index of a filter text among filterNames, or -1.
int filterIndex(std::string_view text);
int radiatorIndex(std::string_view text);
// The colour of a row's filter: filterColors, filterColorUnknown for a text not listed.
Rgb filterColour(std::string_view filterText);

// One result row as a point for the chosen variable (index into independentVariables);
// nullopt when the row cannot be placed (a list text that is none of the list's items, a
// number that does not read).
std::optional<ChartPoint> chartPoint(const ScalarTable::Row& row, std::size_t variable,
                                     char decimalSeparator);

// Inserts keeping ascending X; a point with an X already present goes after those.
void insertAscending(std::vector<ChartPoint>& points, ChartPoint point);

// Every result row of the table, in table order, through insertAscending.
std::vector<ChartPoint> chartPoints(const ScalarTable& table, std::size_t variable,
                                    char decimalSeparator);

} // namespace kavro
