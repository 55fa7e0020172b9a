#include "analysis/MeasurementCheck.h"

#include "core/NumberText.h"

#include <cmath>

namespace kavro::analysis::detail {

namespace {
std::string number(double v) {
    return formatFixed(v, 2, '.');
}
} // namespace

void checkMeasurement(const Spectrum& s) {
    if (s.armAngleDeg.size() != s.rateCps.size())
        throw NotAMeasurement("The scan holds " + std::to_string(s.armAngleDeg.size()) +
                              " angles but " + std::to_string(s.rateCps.size()) + " rates");
    if (!(s.dwellS > 0) || !std::isfinite(s.dwellS))
        throw NotAMeasurement("The dwell time is " + number(s.dwellS) +
                              " s: a reading needs a dwell time above 0 s");
    if (!(s.resolutionDeg > 0) || !std::isfinite(s.resolutionDeg))
        throw NotAMeasurement("The angular step is " + number(s.resolutionDeg) +
                              "°: a scan needs a step above 0°");
    for (std::size_t i = 0; i < s.armAngleDeg.size(); ++i) {
        const double angle = s.armAngleDeg[i], rate = s.rateCps[i];
        if (!(angle >= 0.0 && angle <= 180.0))
            throw NotAMeasurement("The angle 2θ = " + number(angle) + "° lies outside 0° to 180°");
        if (i > 0 && !(angle > s.armAngleDeg[i - 1]))
            throw NotAMeasurement(
                "The angles are not in increasing order at 2θ = " + number(angle) + "°");
        if (!(rate >= 0.0) || !std::isfinite(rate))
            throw NotAMeasurement("The rate at 2θ = " + number(angle) + "° is " + number(rate) +
                                  " cps: a counting rate is never negative");
    }
}

void checkOptions(const Options& options) {
    if (!(options.spacingPm > 0) || !std::isfinite(options.spacingPm))
        throw NotAMeasurement("The crystal's spacing is " + number(options.spacingPm) +
                              " pm: it must be above 0 pm");
    if (!(options.deadTimeS >= 0) || !std::isfinite(options.deadTimeS))
        throw NotAMeasurement("The dead time is " + number(options.deadTimeS * 1e6) +
                              " µs: it must be 0 µs or more");
    if (!(options.instrumentFwhmDeg > 0) || !std::isfinite(options.instrumentFwhmDeg))
        throw NotAMeasurement("The instrument's line width is " +
                              number(options.instrumentFwhmDeg) + "°: it must be above 0°");
}

} // namespace kavro::analysis::detail
