#pragma once

#include <array>
#include <string_view>

namespace kavro {

// An analysing crystal and the spacing of the planes it reflects with.
struct Crystal {
    std::string_view name;   // "NaCl", "LiF", "KBr", "Si", "HOPG"
    std::string_view planes; // "(200)"
    double spacingPm;        // plane spacing d
};

// Spacings from the room-temperature lattice constants of the CRC Handbook of Chemistry and
// Physics ("Lattice constants of the elements and compounds"): a/2 for the cubic (200)
// planes, a/√3 for Si (111), c/2 for graphite (002).
inline constexpr std::array<Crystal, 5> crystalTable{{
    {"NaCl", "(200)", 282.01},
    {"LiF", "(200)", 201.4},
    {"KBr", "(200)", 329.8},
    {"Si", "(111)", 313.56},
    {"HOPG", "(002)", 335.4},
}};

} // namespace kavro
