#pragma once

// The counter's dead time. Internal to the evaluation.

#include "analysis/Evaluation.h"

#include <vector>

namespace kavro::analysis::detail {

struct CorrectedReadings {
    Spectrum spectrum;              // the true rates n
    std::vector<double> exposureS;  // counts per cps of each corrected rate (see FitWindow)
    double largestCorrection = 0.0; // n / m - 1 at most
};

// Throws NotAMeasurement for a rate the counter cannot have counted (m tau >= 1, or above
// 1 / e for a paralysable one).
CorrectedReadings correctedForDeadTime(const Spectrum& spectrum, double deadTimeS,
                                       DeadTimeModel model);

} // namespace kavro::analysis::detail
