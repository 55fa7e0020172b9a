#pragma once

// Attenuation by a filter: counting rate against filter thickness, R = R0 e^(-mu x) (+ B
// where the rows show a background that no filter removes).

#include "analysis/ScalarSeries.h"

#include <optional>
#include <span>
#include <string>

namespace kavro::analysis {

struct AttenuationOptions : SeriesOptions {
    // Where the arm stands at a characteristic line of the tube, the line's energy makes
    // the tabulated coefficient comparable: the arm angle, the crystal's spacing, the anode.
    std::optional<double> armAngleDeg;
    double spacingPm = 282.01;
    std::string anode = "Cu";
};

struct AttenuationFit {
    std::string element; // the filter
    double muPerMm = 0.0;
    double muUncertaintyPerMm = 0.0;
    double unfilteredRateCps = 0.0; // R0
    double unfilteredRateUncertaintyCps = 0.0;
    std::optional<double> backgroundCps; // B, where the rows show one
    double halfValueMm = 0.0;
    double halfValueUncertaintyMm = 0.0;
    std::optional<double> massAttenuationCm2PerG; // mu / rho with the element's density
    std::optional<double> massAttenuationUncertaintyCm2PerG;
    // The line the arm stands at ("Cu Kα") and the tabulated mu / rho there.
    std::string lineName;
    std::optional<double> lineEnergyKeV;
    std::optional<double> tabulatedCm2PerG;
};

// Throws NotAMeasurement: fewer than 3 rows, one thickness only, rows of mixed filters
// (rows without a filter count as thickness 0) or radiators, a negative thickness.
AttenuationFit fitAttenuation(std::span<const ScalarRow> rows, const AttenuationOptions& options);

// "Ni filter: μ = 43.5 ± 0.8 /mm, half-value thickness 0.0159 ± 0.0003 mm, μ/ρ = 48.9 ± 0.9
// cm²/g (tabulated at Cu Kα: 48.8 cm²/g)"
std::string attenuationText(const AttenuationFit& fit, char decimalSeparator);

} // namespace kavro::analysis
