#include "analysis/Evaluation.h"

#include <array>

namespace kavro::analysis {

namespace {
// K-shell binding energies from the X-ray Data Booklet (LBNL, 2009), Table 1-1, in keV.
constexpr std::array<KEdge, 26> kEdgeTable{{
    {"Ti", 22, 4.966},  {"V", 23, 5.465},   {"Cr", 24, 5.989},  {"Mn", 25, 6.539},
    {"Fe", 26, 7.112},  {"Co", 27, 7.709},  {"Ni", 28, 8.333},  {"Cu", 29, 8.979},
    {"Zn", 30, 9.659},  {"Ga", 31, 10.367}, {"Ge", 32, 11.103}, {"As", 33, 11.867},
    {"Se", 34, 12.658}, {"Br", 35, 13.474}, {"Kr", 36, 14.326}, {"Rb", 37, 15.200},
    {"Sr", 38, 16.105}, {"Y", 39, 17.038},  {"Zr", 40, 17.998}, {"Nb", 41, 18.986},
    {"Mo", 42, 20.000}, {"Tc", 43, 21.044}, {"Ru", 44, 22.117}, {"Rh", 45, 23.220},
    {"Pd", 46, 24.350}, {"Ag", 47, 25.514},
}};
} // namespace

std::span<const KEdge> kEdges() {
    return kEdgeTable;
}

} // namespace kavro::analysis
