#pragma once

// The counter's plateau: counting rate against detector HV. Below the threshold the tube
// counts nothing, then the rate rises to the plateau, where it grows only slowly with the
// HV, until the discharge region. A lab manual works a third of the way into the plateau.

#include "analysis/ScalarSeries.h"

#include <optional>
#include <span>
#include <string>

namespace kavro::analysis {

struct PlateauFit {
    std::optional<double> thresholdV; // where the rate reaches half the plateau's; empty when
                                      // the rows start on the plateau
    double plateauStartV = 0.0;
    double plateauEndV = 0.0;
    double slopePercentPer100V = 0.0; // relative to the rate at the plateau's start
    double slopeUncertaintyPercentPer100V = 0.0;
    double plateauStartRateCps = 0.0; // the fitted line at the start and end, for the chart
    double plateauEndRateCps = 0.0;
    double workingV = 0.0; // a third into the plateau, on the apparatus's 4-V steps
};

// Throws NotAMeasurement naming the fault: fewer than 5 rows at different HVs, rows of
// mixed radiators, filters, detector positions or thicknesses, no plateau among them.
PlateauFit fitPlateau(std::span<const ScalarRow> rows, const SeriesOptions& options);

// "Plateau 440 to 620 V, slope 2.1 ± 0.4 % per 100 V: work at 500 V"
std::string plateauText(const PlateauFit& fit, char decimalSeparator);

} // namespace kavro::analysis
