#pragma once

// Readings made from public physics, for the experiments' fits: a Geiger-Müller tube's
// plateau and Kramers' continuum near its limit at hc/eU.

#include <cmath>
#include <numbers>

namespace kavro::test {

// A GM tube: nothing below 320 V, a rise to the plateau at 400 V, the plateau sloping by
// 3 % per 100 V up to 640 V, then the discharge.
inline double plateauRateCps(double hv) {
    constexpr double threshold = 320, start = 400, end = 640, plateauCps = 300, slope = 0.0003;
    if (hv <= threshold)
        return 0.2;
    if (hv < start) {
        const double f = (hv - threshold) / (start - threshold);
        return 0.2 + plateauCps * f * f * (3 - 2 * f);
    }
    const double onPlateau = plateauCps * (1 + slope * (std::min(hv, end) - start));
    return hv <= end ? onPlateau : onPlateau * std::exp((hv - end) / 40);
}

// Kramers: I(lambda) ~ (lambda / lambda_min - 1) / lambda^2 with lambda_min = hc/eU, seen
// through the slits' Gaussian resolution (FWHM 0.3° in 2-theta) on a flat background.
inline double continuumCps(double armDeg, double kv, double spacingPm = 282.01) {
    const double limitPm = 1239.84198 / kv; // hc/e = 1.23984198 µm V
    const double sigma = 0.3 / (2 * std::sqrt(2 * std::numbers::ln2));
    double sum = 0, norm = 0;
    for (int k = -200; k <= 200; ++k) {
        const double z = k / 50.0, w = std::exp(-0.5 * z * z);
        const double lambda =
            2 * spacingPm * std::sin((armDeg + z * sigma) / 2 * std::numbers::pi / 180);
        const double r = lambda / limitPm;
        sum += w * (r > 1 ? (r - 1) / (r * r) : 0.0);
        norm += w;
    }
    return 1.5 + 900 * sum / norm;
}

} // namespace kavro::test
