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
    bool ofDoublet = false; // one of the two lines of one fit
};

// Where one line alone cannot fit the arm's zero, it is taken as 0 with this uncertainty
// (an arm set up in Setup to a couple of its 0.05-degree steps), which d's carries.
inline constexpr double assumedZeroUncertaintyDeg = 0.1;

// d and the arm's zero z from n lambda = 2 d sin((2theta - z) / 2); z is 0 and not fitted
// where fewer than two lines were named (zeroUncertaintyDeg is then the assumed one's).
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

struct PatternReading {
    std::vector<std::optional<Identification>> names; // one a centre
    Calibration calibration;
};

struct PatternResult {
    std::vector<std::optional<Identification>> names; // one a centre
    std::optional<Calibration> calibration;           // where any line was named
    // A second reading the angles fit as well and that nothing measured rules out.
    std::optional<PatternReading> other;
};

// The centres in increasing angle; measured gives the angles read, the step and the filter.
PatternResult identifyByPattern(std::span<const MeasuredCentre> centres, std::string_view anode,
                                const Options& options, const Spectrum& measured);

} // namespace kavro::analysis::detail
