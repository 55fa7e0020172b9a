#pragma once

#include <array>
#include <string_view>

namespace kavro {

// An X-ray tube's anode as the simulator builds its spectrum: the K lines of
// characteristicLines at their relative intensities, on Kramers' continuum.
struct Anode {
    std::string_view name; // as in characteristicLines
    int atomicNumber;      // Kramers' continuum grows in proportion to it
    double kEdgeKeV;       // below this tube voltage the K lines are not excited
    double kAlpha2PerKAlpha1;
    double kBeta1PerKAlpha1;
};

// K-shell binding energies: J. A. Bearden and A. F. Burr, Rev. Mod. Phys. 39, 125 (1967), as
// in the X-Ray Data Booklet (LBNL, 3rd ed. 2009), Table 1-1. Relative line intensities
// (Kα1 = 100: Cu Kα2 51, Kβ1 17; Mo Kα2 52, Kβ1 15): X-Ray Data Booklet, Table 1-3, after
// J. H. Scofield and S. I. Salem et al., At. Data Nucl. Data Tables 14 (1974).
inline constexpr std::array<Anode, 2> simulatedAnodes{{
    {"Cu", 29, 8.979, 0.51, 0.17},
    {"Mo", 42, 20.000, 0.52, 0.15},
}};

} // namespace kavro
