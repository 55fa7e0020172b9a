#include "analysis/MassAttenuation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kavro::analysis {

namespace {

struct GridPoint {
    double energyKeV;
    double muRhoCm2PerG;
};

struct Material {
    std::string_view element;
    double densityGPerCm3;
    double kEdgeKeV;
    // Rows from 5 to 20 keV; the K edge's row twice, below and then above the edge.
    std::array<GridPoint, 9> grid;
};

// J. H. Hubbell and S. M. Seltzer, "Tables of X-Ray Mass Attenuation Coefficients and Mass
// Energy-Absorption Coefficients", NIST Standard Reference Database 126 (version 1.4,
// 2004): Table 3 (mu/rho of the elements, the rows from 5 to 20 keV) and Table 1 (the
// densities). Between the rows the coefficient is interpolated log-log, as the tables
// themselves advise.
constexpr std::array<Material, 8> materials{{
    {"V",
     6.110,
     5.4651,
     {{{5.0, 92.91},
       {5.4651, 72.77},
       {5.4651, 587.0},
       {6.0, 468.7},
       {8.0, 221.7},
       {10.0, 121.8},
       {15.0, 39.83},
       {20.0, 17.68},
       {20.0, 17.68}}}},
    {"Cr",
     7.180,
     5.989,
     {{{5.0, 108.0},
       {5.989, 65.74},
       {5.989, 597.7},
       {6.0, 516.0},
       {8.0, 251.3},
       {10.0, 138.6},
       {15.0, 45.71},
       {20.0, 20.38},
       {20.0, 20.38}}}},
    {"Mn",
     7.440,
     6.539,
     {{{5.0, 121.2},
       {6.0, 73.50},
       {6.539, 58.03},
       {6.539, 452.0},
       {8.0, 273.4},
       {10.0, 151.4},
       {15.0, 50.27},
       {20.0, 22.53},
       {20.0, 22.53}}}},
    {"Fe",
     7.874,
     7.112,
     {{{5.0, 139.8},
       {6.0, 84.84},
       {7.112, 53.19},
       {7.112, 407.6},
       {8.0, 305.6},
       {10.0, 170.6},
       {15.0, 57.08},
       {20.0, 25.68},
       {20.0, 25.68}}}},
    {"Co",
     8.900,
     7.709,
     {{{5.0, 154.3},
       {6.0, 93.70},
       {7.709, 47.10},
       {7.709, 355.5},
       {8.0, 324.8},
       {10.0, 184.1},
       {15.0, 62.01},
       {20.0, 28.03},
       {20.0, 28.03}}}},
    {"Ni",
     8.902,
     8.333,
     {{{5.0, 179.3},
       {6.0, 109.0},
       {8.0, 49.52},
       {8.333, 44.28},
       {8.333, 329.4},
       {10.0, 209.0},
       {15.0, 70.81},
       {20.0, 32.20},
       {20.0, 32.20}}}},
    {"Cu",
     8.960,
     8.979,
     {{{5.0, 189.9},
       {6.0, 115.6},
       {8.0, 52.55},
       {8.979, 38.29},
       {8.979, 278.4},
       {10.0, 215.9},
       {15.0, 74.05},
       {20.0, 33.79},
       {20.0, 33.79}}}},
    {"Zn",
     7.133,
     9.659,
     {{{5.0, 211.8},
       {6.0, 129.0},
       {8.0, 58.75},
       {9.659, 35.05},
       {9.659, 253.6},
       {10.0, 233.1},
       {15.0, 81.17},
       {20.0, 37.19},
       {20.0, 37.19}}}},
}};

const Material* materialOf(std::string_view element) {
    const auto it = std::ranges::find(materials, element, &Material::element);
    return it == materials.end() ? nullptr : &*it;
}

} // namespace

std::optional<double> densityGPerCm3(std::string_view element) {
    const Material* m = materialOf(element);
    return m ? std::optional(m->densityGPerCm3) : std::nullopt;
}

std::optional<double> tabulatedMassAttenuationCm2PerG(std::string_view element, double energyKeV) {
    const Material* m = materialOf(element);
    if (!m)
        return std::nullopt;
    // The rows on the energy's side of the edge: of the edge's two rows the first belongs
    // below, the second above.
    const bool above = energyKeV >= m->kEdgeKeV;
    std::vector<GridPoint> side;
    bool edgeSeen = false;
    for (const GridPoint& row : m->grid) {
        const bool atEdge = row.energyKeV == m->kEdgeKeV;
        const bool rowAbove = atEdge ? edgeSeen : row.energyKeV > m->kEdgeKeV;
        edgeSeen = edgeSeen || atEdge;
        if (rowAbove == above && (side.empty() || row.energyKeV > side.back().energyKeV))
            side.push_back(row);
    }
    for (std::size_t i = 0; i + 1 < side.size(); ++i) {
        const GridPoint a = side[i], b = side[i + 1];
        if (energyKeV < a.energyKeV || energyKeV > b.energyKeV)
            continue;
        const double f = std::log(energyKeV / a.energyKeV) / std::log(b.energyKeV / a.energyKeV);
        return a.muRhoCm2PerG * std::pow(b.muRhoCm2PerG / a.muRhoCm2PerG, f);
    }
    return std::nullopt;
}

} // namespace kavro::analysis
