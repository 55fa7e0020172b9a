#pragma once

// Where peaks stand clear of their local background. Internal to the evaluation.

#include "analysis/Evaluation.h"

#include <cstddef>
#include <span>
#include <vector>

namespace kavro::analysis::detail {

// A run of readings standing above the background, first to last inclusive; top is the
// highest of them above the background.
struct Candidate {
    std::size_t first;
    std::size_t last;
    std::size_t top;
};

struct PeakSearch {
    std::vector<double> sigmaCps;      // of each reading, from its counts
    std::vector<double> backgroundCps; // under each reading
    std::vector<double> netCps;        // smoothed reading minus background
    std::vector<Candidate> candidates; // in increasing angle
};

// The counting statistics of a reading of this many counts per cps: at least one count's
// worth, so a reading of zero still weighs as the Poisson limit allows.
double rateSigmaCps(double rateCps, double exposureS);

// exposureS: the counts per cps of each reading (see FitWindow); lineFwhmDeg: a line's
// width as the instrument makes it, against which the step is judged.
PeakSearch searchPeaks(const Spectrum& spectrum, std::span<const double> exposureS,
                       double lineFwhmDeg);

} // namespace kavro::analysis::detail
