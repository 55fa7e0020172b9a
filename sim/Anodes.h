#pragma once

#include "core/CharacteristicLines.h"

#include <array>
#include <string_view>

namespace kavro {

// An X-ray tube's anode as the simulator builds its spectrum: the K lines of
// characteristicLines at their relative intensities, on Kramers' continuum.
struct Anode {
    std::string_view name; // as in characteristicLines
    int atomicNumber;      // Kramers' continuum grows in proportion to it
    double kEdgeKeV;       // below this tube voltage the K lines are not excited
    KLineIntensities intensities;
};

// K-shell binding energies: J. A. Bearden and A. F. Burr, Rev. Mod. Phys. 39, 125 (1967), as
// in the X-Ray Data Booklet (LBNL, 3rd ed. 2009), Table 1-1; the lines' intensities from
// kLineIntensityTable.
inline constexpr std::array<Anode, 2> simulatedAnodes{{
    {"Cu", 29, 8.979, kLineIntensityTable[0]},
    {"Mo", 42, 20.000, kLineIntensityTable[1]},
}};

} // namespace kavro
