#include "analysis/DeadTime.h"

#include "core/NumberText.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace kavro::analysis::detail {

namespace {

struct Corrected {
    double trueCps;
    double exposurePerDwell; // var(n) = n / (dwell * this)
};

// n = m / (1 - m tau); var(n) = var(m) / (1 - m tau)^4 = n / (dwell (1 - m tau)^3).
std::optional<Corrected> nonParalysable(double measuredCps, double deadTimeS) {
    const double lost = measuredCps * deadTimeS;
    if (lost >= 1.0)
        return std::nullopt;
    return Corrected{measuredCps / (1.0 - lost), std::pow(1.0 - lost, 3)};
}

// m = n e^(-n tau) on its lower branch (n tau < 1), by Newton's method from the
// non-paralysable value, which lies below it: on the concave y e^(-y) the steps rise to the
// root without passing it. var(n) = var(m) / (dm/dn)^2 =
// n / (dwell e^(-n tau) (1 - n tau)^2).
std::optional<Corrected> paralysable(double measuredCps, double deadTimeS) {
    const double x = measuredCps * deadTimeS; // = y e^(-y), y = n tau
    if (x >= 1.0 / std::numbers::e)
        return std::nullopt;
    double y = x / (1.0 - x);
    for (int i = 0; i < 50; ++i) {
        const double step = (y * std::exp(-y) - x) / (std::exp(-y) * (1.0 - y));
        y = std::min(y - step, 1.0);
        if (std::abs(step) <= 1e-15 * std::max(y, 1e-300))
            break;
    }
    return Corrected{y / deadTimeS, std::exp(-y) * (1.0 - y) * (1.0 - y)};
}

} // namespace

CorrectedReadings correctedForDeadTime(const Spectrum& spectrum, double deadTimeS,
                                       DeadTimeModel model) {
    CorrectedReadings out{spectrum, std::vector<double>(spectrum.rateCps.size(), spectrum.dwellS),
                          0.0};
    if (deadTimeS <= 0)
        return out;
    for (std::size_t i = 0; i < spectrum.rateCps.size(); ++i) {
        const double measured = spectrum.rateCps[i];
        const auto corrected = model == DeadTimeModel::paralysable
                                   ? paralysable(measured, deadTimeS)
                                   : nonParalysable(measured, deadTimeS);
        if (!corrected)
            throw NotAMeasurement(
                "The rate at 2θ = " + formatFixed(spectrum.armAngleDeg[i], 2, '.') + "° is " +
                formatFixed(measured, 0, '.') + " cps: a counter with a dead time of " +
                formatFixed(deadTimeS * 1e6, 0, '.') + " µs cannot count that many");
        out.spectrum.rateCps[i] = corrected->trueCps;
        out.exposureS[i] = spectrum.dwellS * corrected->exposurePerDwell;
        if (measured > 0)
            out.largestCorrection =
                std::max(out.largestCorrection, corrected->trueCps / measured - 1.0);
    }
    return out;
}

} // namespace kavro::analysis::detail
