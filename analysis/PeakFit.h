#pragma once

// The fit of one peak, or of a doublet of two lines, on a linear background by the Poisson
// likelihood of each reading's counts. Internal to the evaluation.

#include "analysis/Evaluation.h"

#include <optional>
#include <span>
#include <vector>

namespace kavro::analysis::detail {

struct FitWindow {
    std::span<const double> angleDeg;
    std::span<const double> rateCps;
    // Counts per cps of each reading: the dwell time, less where a dead-time correction
    // has raised the rate beyond its counts.
    std::span<const double> exposureS;
};

struct FitStart {
    double heightCps;
    double centreDeg;
    double fwhmDeg;
    double backgroundCps; // at the starting centre
    double slopeCpsPerDeg;
    // The width stays at fwhmDeg: the readings are too far apart to measure it.
    bool widthHeld = false;
};

// A second line tied to the first: its wavelength and intensity relative to the first's
// (Kα2 beside Kα1). Its angle follows from the first's through Bragg's law alone.
struct TiedLine {
    double wavelengthRatio;
    double intensityRatio;
};

// The tied line's arm angle for the first's.
double tiedCentreDeg(double centreDeg, const TiedLine& tied);

struct FittedLine {
    double heightCps = 0.0;
    double heightUncertaintyCps = 0.0;
    double centreDeg = 0.0;
    double centreUncertaintyDeg = 0.0;
    double areaCpsDeg = 0.0; // net area under the profile, rate times angle
    double areaUncertaintyCpsDeg = 0.0;
};

struct PeakFit {
    Profile profile = Profile::gaussian;
    std::vector<FittedLine> lines; // one, or the two of a doublet in increasing angle
    double fwhmDeg = 0.0;
    double deviance = 0.0;             // -2 ln(L / L_saturated)
    double reducedChiSquare = 0.0;     // Pearson's, against the fitted means
    double informationCriterion = 0.0; // Akaike's: deviance + 2 parameters
};

// Empty when the fit fails or runs off (no finite result).
std::optional<PeakFit> fitPeak(const FitWindow& window, const FitStart& start, Profile profile,
                               std::optional<TiedLine> tied = std::nullopt);

// Akaike's information criterion of a smoothed step of the background over the window
// (a continuum that changes level) in place of a peak; empty when that fit fails.
std::optional<double> stepInformationCriterion(const FitWindow& window, const FitStart& start);

// The instrument's Gaussian unless another profile, or a tied doublet where one is given, is
// clearly better by the information criterion.
std::optional<PeakFit> fitBestProfile(const FitWindow& window, const FitStart& start,
                                      std::optional<TiedLine> tied);

} // namespace kavro::analysis::detail
