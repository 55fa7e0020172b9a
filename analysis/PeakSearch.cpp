#include "analysis/PeakSearch.h"

#include <algorithm>
#include <cmath>

namespace kavro::analysis::detail {

namespace {

// The background follows the continuum, which changes over degrees; peaks are a fraction
// of a degree wide, so clipping over this half-width removes them and keeps the continuum.
constexpr double backgroundHalfWidthDeg = 1.5;
// A reading belongs to a peak above this many standard deviations...
constexpr double readingThreshold = 2.0;
// ...and a peak's net counts must stand this many standard deviations clear.
constexpr double peakSignificance = 5.0;
// A peak spans at least this many readings: a single high reading is no peak.
constexpr std::size_t minimumReadings = 3;

std::vector<double> smoothed(const std::vector<double>& y, std::size_t halfWidth) {
    std::vector<double> out(y.size());
    for (std::size_t i = 0; i < y.size(); ++i) {
        const std::size_t a = i >= halfWidth ? i - halfWidth : 0;
        const std::size_t b = std::min(y.size() - 1, i + halfWidth);
        double sum = 0.0;
        for (std::size_t k = a; k <= b; ++k)
            sum += y[k];
        out[i] = sum / double(b - a + 1);
    }
    return out;
}

// The running median: one wild reading, however far off, moves it not at all.
std::vector<double> medianFiltered(const std::vector<double>& y, std::size_t halfWidth) {
    std::vector<double> out(y.size()), window;
    for (std::size_t i = 0; i < y.size(); ++i) {
        const std::size_t a = i >= halfWidth ? i - halfWidth : 0;
        const std::size_t b = std::min(y.size() - 1, i + halfWidth);
        window.assign(y.begin() + std::ptrdiff_t(a), y.begin() + std::ptrdiff_t(b) + 1);
        const auto middle = window.begin() + std::ptrdiff_t(window.size() / 2);
        std::ranges::nth_element(window, middle);
        out[i] = *middle;
    }
    return out;
}

// SNIP clipping: each value is replaced by the mean of its neighbours p away when that is
// lower, for widening p. Near the ends the one neighbour there is stands for both, so a
// peak at the span's edge is clipped as well; a reading with none p away on either side (a
// short scan) keeps its value.
std::vector<double> snipBackground(std::vector<double> y, std::size_t halfWidth) {
    std::vector<double> next(y.size());
    for (std::size_t p = 1; p <= halfWidth && p < y.size(); ++p) {
        for (std::size_t i = 0; i < y.size(); ++i) {
            const bool left = i >= p, right = i + p < y.size();
            const double neighbours = left && right ? 0.5 * (y[i - p] + y[i + p])
                                      : left        ? y[i - p]
                                      : right       ? y[i + p]
                                                    : y[i];
            next[i] = std::min(y[i], neighbours);
        }
        y.swap(next);
    }
    return y;
}

} // namespace

double rateSigmaCps(double rateCps, double exposureS) {
    return std::sqrt(std::max(rateCps * exposureS, 1.0)) / exposureS;
}

PeakSearch searchPeaks(const Spectrum& spectrum, std::span<const double> exposureS) {
    PeakSearch s;
    const auto& y = spectrum.rateCps;
    const std::size_t n = y.size();
    const double step = spectrum.resolutionDeg;
    s.sigmaCps.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        s.sigmaCps[i] = rateSigmaCps(y[i], exposureS[i]);
    if (n < minimumReadings)
        return s;

    // Clipping the raw readings would follow their low fluctuations, and one wild low
    // reading would drag the whole background down with it; their running median, then
    // mean, gives a background without either.
    const std::vector<double> mean = smoothed(medianFiltered(y, 2), 2);
    const auto halfWidth = static_cast<std::size_t>(std::lround(backgroundHalfWidthDeg / step));
    s.backgroundCps = snipBackground(mean, std::max<std::size_t>(halfWidth, 2));
    // Clipping keeps the low side of the noise; most readings are background, so the median
    // of their standardised residuals measures that bias, which is then added back.
    std::vector<double> residuals(n);
    for (std::size_t i = 0; i < n; ++i)
        residuals[i] = (y[i] - s.backgroundCps[i]) / s.sigmaCps[i];
    std::ranges::nth_element(residuals, residuals.begin() + std::ptrdiff_t(n / 2));
    const double bias = std::max(residuals[n / 2], 0.0);
    for (std::size_t i = 0; i < n; ++i)
        s.backgroundCps[i] += bias * s.sigmaCps[i];
    s.netCps = smoothed(medianFiltered(y, 1), 1);
    for (std::size_t i = 0; i < n; ++i)
        s.netCps[i] -= s.backgroundCps[i];

    const auto above = [&](std::size_t i) {
        return y[i] - s.backgroundCps[i] > readingThreshold * s.sigmaCps[i];
    };
    for (std::size_t i = 0; i < n;) {
        if (!above(i)) {
            ++i;
            continue;
        }
        std::size_t last = i;
        while (last + 1 < n && above(last + 1))
            ++last;
        double net = 0.0, total = 0.0;
        std::size_t top = i;
        for (std::size_t k = i; k <= last; ++k) {
            net += (y[k] - s.backgroundCps[k]) * exposureS[k];
            total += std::max(y[k] * exposureS[k], 1.0);
            if (s.netCps[k] > s.netCps[top])
                top = k;
        }
        if (last - i + 1 >= minimumReadings && net >= peakSignificance * std::sqrt(total))
            s.candidates.push_back({i, last, top});
        i = last + 1;
    }
    return s;
}

} // namespace kavro::analysis::detail
