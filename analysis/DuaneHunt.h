#pragma once

// The Duane-Hunt limit: an electron accelerated through U gives at most its energy eU to
// one photon, so the continuum ends at lambda_min = hc / (eU). Scans of the continuum's
// short-wavelength end at two or more tube voltages give Planck's constant.

#include "analysis/Evaluation.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::analysis {

// SI 2019: exact.
inline constexpr double planckJs = 6.62607015e-34;
inline constexpr double elementaryChargeC = 1.602176634e-19;
inline constexpr double speedOfLightMPerS = 299792458.0;
// hc / e in pm kV: lambda_min [pm] = this / U [kV].
inline constexpr double hcOverEPmKv = planckJs * speedOfLightMPerS / elementaryChargeC * 1e9;

struct DuaneHuntLimit {
    double tubeVoltageKv = 0.0;
    double lambdaMinPm = 0.0;
    double lambdaMinUncertaintyPm = 0.0;
    double onsetArmAngleDeg = 0.0;    // where the continuum starts, in 2-theta
    double expectedLambdaMinPm = 0.0; // hc / (eU)
};

// The onset fitted as Kramers' continuum, I ~ (lambda / lambda_min - 1) / (lambda /
// lambda_min)^2, on a flat background, smoothed by the instrument's resolution, by the
// readings' Poisson counts. Throws NotAMeasurement for a voltage of 0 or below, a scan
// that starts above the limit ("the scan starts above λmin: start it lower than 2θ = …")
// or ends before the continuum rises.
DuaneHuntLimit fitDuaneHuntLimit(const Spectrum& spectrum, double tubeVoltageKv,
                                 const Options& options);

struct DuaneHuntScan {
    double tubeVoltageKv = 0.0;
    const Spectrum* spectrum = nullptr;
};

struct DuaneHunt {
    std::vector<DuaneHuntLimit> limits; // in the order given
    // From lambda_min = (hc/e) / U fitted across the voltages; two voltages at least.
    std::optional<double> planckJs;
    std::optional<double> planckUncertaintyJs;
};
DuaneHunt duaneHunt(std::span<const DuaneHuntScan> scans, const Options& options);

// The tube voltage a comment gives ("35 kV", "U = 27,5 kV"); empty when it gives none.
std::optional<double> tubeVoltageFromComment(std::string_view comment);

// "λmin = 35.42 ± 0.05 pm at 35 kV (hc/eU: 35.42 pm)"
std::string duaneHuntLimitText(const DuaneHuntLimit& limit, char decimalSeparator);
// "h = (6.63 ± 0.05)·10⁻³⁴ J s (6.62607015·10⁻³⁴ J s)"
std::string planckText(double planckJs, double uncertaintyJs, char decimalSeparator);

} // namespace kavro::analysis
