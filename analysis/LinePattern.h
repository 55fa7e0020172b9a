#pragma once

// Naming peaks by the pattern their angles make, and measuring the crystal's spacing and the
// arm's zero from the named ones. Internal to the evaluation.

#include "analysis/Evaluation.h"

#include <optional>
#include <span>
#include <vector>

namespace kavro::analysis::detail {

struct MeasuredCentre {
    double centreDeg;
    double centreUncertaintyDeg;
    double fwhmDeg;
    // 1, or less for a centre that shares its information with another (the two lines of a
    // tied doublet come from one fitted centre).
    double weight = 1.0;
};

// d and the arm's zero z from n lambda = 2 d sin((2theta - z) / 2); z is 0 and not fitted
// where fewer than two lines were named.
struct Calibration {
    double spacingPm = 0.0;
    double spacingUncertaintyPm = 0.0;
    double spacingZeroPartPm = 0.0;
    double zeroDeg = 0.0;
    double zeroUncertaintyDeg = 0.0;
    double correlation = 0.0;
    bool zeroFitted = false;
    // One peak's wavelength and its uncertainty from its centre, the spacing and the zero.
    double wavelengthPm(double centreDeg, double centreUncertaintyDeg, int order,
                        double& uncertaintyPm) const;
};

struct PatternResult {
    std::vector<std::optional<Identification>> names; // one a centre
    std::optional<Calibration> calibration;           // where any line was named
};

PatternResult identifyByPattern(std::span<const MeasuredCentre> centres, std::string_view anode,
                                const Options& options, double stepDeg);

} // namespace kavro::analysis::detail
