#include "analysis/DeadTime.h"

#include "core/NumberText.h"

#include <algorithm>
#include <cmath>

namespace kavro::analysis::detail {

CorrectedReadings correctedForDeadTime(const Spectrum& spectrum, double deadTimeS) {
    CorrectedReadings out{spectrum, std::vector<double>(spectrum.rateCps.size(), spectrum.dwellS),
                          0.0};
    if (deadTimeS <= 0)
        return out;
    for (std::size_t i = 0; i < spectrum.rateCps.size(); ++i) {
        const double measured = spectrum.rateCps[i], lost = measured * deadTimeS;
        if (lost >= 1.0)
            throw NotAMeasurement(
                "The rate at 2θ = " + formatFixed(spectrum.armAngleDeg[i], 2, '.') + "° is " +
                formatFixed(measured, 0, '.') + " cps: a counter with a dead time of " +
                formatFixed(deadTimeS * 1e6, 0, '.') + " µs cannot count that many");
        out.spectrum.rateCps[i] = measured / (1.0 - lost);
        // var(n) = var(m) / (1 - m tau)^4 = n / (dwell (1 - m tau)^3)
        out.exposureS[i] = spectrum.dwellS * std::pow(1.0 - lost, 3);
        out.largestCorrection = std::max(out.largestCorrection, lost / (1.0 - lost));
    }
    return out;
}

} // namespace kavro::analysis::detail
