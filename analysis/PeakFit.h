#pragma once

// The least-squares fit of one peak on a linear background, weighted by the counting
// statistics of each reading. Internal to the evaluation.

#include "analysis/Evaluation.h"

#include <optional>
#include <span>

namespace kavro::analysis::detail {

struct FitWindow {
    std::span<const double> angleDeg;
    std::span<const double> rateCps;
    std::span<const double> sigmaCps; // standard deviation of each reading
};

struct FitStart {
    double heightCps;
    double centreDeg;
    double fwhmDeg;
    double backgroundCps; // at the starting centre
    double slopeCpsPerDeg;
};

struct PeakFit {
    Profile profile = Profile::gaussian;
    double heightCps = 0.0;
    double heightUncertaintyCps = 0.0;
    double centreDeg = 0.0;
    double centreUncertaintyDeg = 0.0;
    double fwhmDeg = 0.0;
    double areaCpsDeg = 0.0; // net area under the profile, rate times angle
    double areaUncertaintyCpsDeg = 0.0;
    double chiSquare = 0.0;
    double reducedChiSquare = 0.0;
};

// Empty when the fit fails or runs off (no finite result).
std::optional<PeakFit> fitPeak(const FitWindow& window, const FitStart& start, Profile profile);

// The best of a Gaussian and a Lorentzian, or a pseudo-Voigt where it fits clearly better.
std::optional<PeakFit> fitBestProfile(const FitWindow& window, const FitStart& start);

} // namespace kavro::analysis::detail
