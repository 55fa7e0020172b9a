#pragma once

// The counter's dead time. Internal to the evaluation.

#include "analysis/Evaluation.h"

#include <vector>

namespace kavro::analysis::detail {

struct CorrectedReadings {
    Spectrum spectrum;              // rates n = m / (1 - m tau)
    std::vector<double> exposureS;  // counts per cps of each corrected rate (see FitWindow)
    double largestCorrection = 0.0; // n / m - 1 at most
};

// Throws NotAMeasurement for a rate the counter cannot have counted (m tau >= 1).
CorrectedReadings correctedForDeadTime(const Spectrum& spectrum, double deadTimeS);

} // namespace kavro::analysis::detail
