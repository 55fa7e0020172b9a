#pragma once

// Scans made from the public tables, not from the simulator: an anode's lines (Bearden's
// wavelengths, the X-ray Data Booklet's relative intensities) reflected by a crystal of a
// known spacing in orders 1 to 3, Gaussian of the slits' width on a smooth continuum, as an
// arm whose zero is off and a counter with a dead time would record them, Poisson-counted.

#include "support/SimulatedSpectra.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace kavro::test {

struct LineIntensity {
    std::string_view anode;
    std::string_view line;
    double relative; // Kα1 = 1
};
// X-ray Data Booklet, Table 1-2 (relative intensities of the K lines).
inline constexpr std::array<LineIntensity, 6> lineIntensities{{
    {"Cu", "Kα1", 1.00},
    {"Cu", "Kα2", 0.51},
    {"Cu", "Kβ1", 0.17},
    {"Mo", "Kα1", 1.00},
    {"Mo", "Kα2", 0.52},
    {"Mo", "Kβ1", 0.15},
}};
// The crystal reflects less in higher orders; these shares are typical, not tabulated.
inline constexpr std::array<double, 7> orderShares{1.0, 0.35, 0.12, 0.06, 0.035, 0.02, 0.012};

struct LineScan {
    std::string_view anode = "Cu";
    double spacingPm = 282.01;
    double zeroDeg = 0.0; // the arm reads 2theta + zero
    double deadTimeS = 0.0;
    bool paralysable = false; // m = n exp(-n tau), else m = n / (1 + n tau)
    double fromDeg = 20.0, toDeg = 120.0, stepDeg = 0.05, dwellS = 1.0;
    double fwhmDeg = 0.3;
    double kAlpha1Cps = 2000.0; // first order
    double continuumCps = 60.0;
    // What a filter leaves of Kβ1 (a Ni filter on copper: a few per cent), and the filter
    // the record names.
    double kBetaShare = 1.0;
    std::string_view filter;
    // The spans measured; empty: fromDeg to toDeg.
    std::vector<std::pair<double, double>> regionsDeg;
};

// Where the line stands on a perfect arm; NaN where the order cannot reflect it.
inline double tabulatedAngleDeg(std::string_view anode, std::string_view line, int order,
                                double spacingPm) {
    for (const CharacteristicLine& l : analysis::linesOf(anode))
        if (l.name == line)
            if (auto angle = analysis::armAngleOfWavelengthDeg(l.wavelengthPm, spacingPm, order))
                return *angle;
    return std::nan("");
}

// The true rate (before the counter) at an arm reading.
inline double trueRateCps(const LineScan& scan, double armDeg) {
    const double twoTheta = armDeg - scan.zeroDeg;
    double rate = scan.continuumCps * (0.4 + std::exp(-std::pow((twoTheta - 25.0) / 25.0, 2)));
    for (const LineIntensity& l : lineIntensities)
        if (l.anode == scan.anode)
            for (int n = 1; n <= int(orderShares.size()); ++n)
                if (const double at = tabulatedAngleDeg(l.anode, l.line, n, scan.spacingPm);
                    !std::isnan(at))
                    rate += scan.kAlpha1Cps * l.relative * orderShares[std::size_t(n - 1)] *
                            (l.line == "Kβ1" ? scan.kBetaShare : 1.0) *
                            gaussianPeak(twoTheta, at, scan.fwhmDeg);
    return rate;
}

// The peak named as this line in this order; nullptr where none is.
inline const analysis::Peak* peakNamed(const analysis::Evaluation& e, std::string_view line,
                                       int order) {
    for (const analysis::Peak& p : e.peaks)
        if (p.line && p.line->line == line && p.line->order == order)
            return &p;
    return nullptr;
}

inline analysis::Spectrum lineScan(const LineScan& scan, std::uint64_t seed) {
    const auto counted = [&](double arm) {
        const double n = trueRateCps(scan, arm);
        return scan.paralysable ? n * std::exp(-n * scan.deadTimeS)
                                : n / (1.0 + n * scan.deadTimeS);
    };
    auto regions = scan.regionsDeg;
    if (regions.empty())
        regions.emplace_back(scan.fromDeg, scan.toDeg);
    analysis::Spectrum s;
    for (const auto& [from, to] : regions) {
        const analysis::Spectrum part =
            countedScan(counted, from, to, scan.stepDeg, scan.dwellS, seed++);
        s.armAngleDeg.insert(s.armAngleDeg.end(), part.armAngleDeg.begin(), part.armAngleDeg.end());
        s.rateCps.insert(s.rateCps.end(), part.rateCps.begin(), part.rateCps.end());
    }
    s.dwellS = scan.dwellS;
    s.resolutionDeg = scan.stepDeg;
    s.anode = std::string(scan.anode);
    s.filter = std::string(scan.filter);
    return s;
}

} // namespace kavro::test
