#pragma once

// Moseley's law from absorption edges: the K edges of several filters, measured against
// one open scan, against their atomic numbers. For a K edge E = Ry (Z - sigma)^2, so
// sqrt(E) = a (Z - sigma) with a^2 the Rydberg energy and sigma the screening.

#include "analysis/Evaluation.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kavro::analysis {

struct MoseleyPoint {
    std::string element; // "Ni"
    int z = 0;
    double edgeKeV = 0.0;
    double edgeUncertaintyKeV = 0.0;
};

struct MoseleyFit {
    double slopeSqrtEv = 0.0; // a in sqrt(E / eV) = a (Z - sigma)
    double slopeUncertaintySqrtEv = 0.0;
    double screening = 0.0; // sigma
    double screeningUncertainty = 0.0;
    double rydbergEv = 0.0; // a^2
    double rydbergUncertaintyEv = 0.0;
    double reducedChiSquare = 0.0; // 0 for two points
};

// The weighted straight line through sqrt(E) against Z; empty for fewer than two
// different atomic numbers.
std::optional<MoseleyFit> fitMoseley(std::span<const MoseleyPoint> points);

// The element of a filtered scan: the filter its record names, else the tabulated K edge
// nearest to the one found; empty when neither is known.
std::optional<MoseleyPoint> moseleyPointOf(const Spectrum& filtered, const Edge& edge);

struct MoseleyScan {
    std::string name;
    std::optional<MoseleyPoint> point; // empty: no edge found, or no element known
};
struct Moseley {
    std::vector<MoseleyScan> scans; // in the order given
    std::optional<MoseleyFit> fit;
};
// Each filtered scan's edge against the one open scan, then the fit through them.
Moseley moseleyOf(const Spectrum& open, std::span<const Spectrum> filtered,
                  std::span<const std::string> names, const Options& options);

// "√E = a (Z − σ): a = 3.49 ± 0.02 √eV, σ = 1.8 ± 0.2; a² = 12.2 ± 0.1 eV (Rydberg
// energy 13.606 eV)".
std::string moseleyText(const MoseleyFit& fit, char decimalSeparator);

// The Rydberg energy hc R∞ (CODATA 2018), eV.
inline constexpr double rydbergEnergyEv = 13.605693;

} // namespace kavro::analysis
