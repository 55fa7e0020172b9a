#include "analysis/PeakSearch.h"

#include <algorithm>
#include <cmath>
#include <gsl/gsl_cdf.h>
#include <gsl/gsl_sf_gamma.h>

namespace kavro::analysis::detail {

namespace {

// The background follows the continuum, which changes over degrees; peaks are a fraction
// of a degree wide, so clipping over this half-width removes them and keeps the continuum.
constexpr double backgroundHalfWidthDeg = 1.5;
// A reading belongs to a peak above this many standard deviations of the background...
constexpr double readingThreshold = 2.0;
// ...and a peak's counts must be so improbable for the background alone to give that a scan
// shows a false line this rarely, wherever it is: the chance is shared out over the scan's
// readings, at most the one-sided tail of five standard deviations each, so a short coarse
// scan's lone reading of a line is not held to the standard of 2,600.
constexpr double falseLinePerScan = 1e-3;
constexpr double leastFalseChance = 2.87e-7;
// A peak spans at least as many readings as the instrument's line width covers, up to this
// many: at fine steps a single high reading is no peak, at steps as wide as a line one is.
constexpr std::size_t mostReadingsNeeded = 3;
// A run is judged against the quiet readings at least this many readings either side.
constexpr std::size_t leastQuietReadings = 8;
// The readings are smoothed over a line's width where a line covers at least this many.
constexpr double smoothedFromReadings = 2.5;

// The chance that the background alone, of this many expected counts, gives at least the
// counts seen: the Poisson tail P(N >= seen), the regularised incomplete gamma function.
double backgroundChance(double seenCounts, double backgroundCounts) {
    if (seenCounts <= backgroundCounts)
        return 1.0;
    if (!(backgroundCounts > 0))
        return 0.0;
    return gsl_sf_gamma_inc_P(seenCounts, backgroundCounts);
}

// The same against a background known only from the counts of other readings: `seen` in
// `readings` readings against `quietCounts` in `quietReadings` of the same rate. Given
// their sum, the run's share is binomial with the run's share of the readings, which takes
// the background's own uncertainty into account (the on/off test).
double backgroundChance(double seenCounts, std::size_t readings, double quietCounts,
                        std::size_t quietReadings) {
    const auto seen = static_cast<unsigned>(std::lround(seenCounts));
    const auto total = seen + static_cast<unsigned>(std::lround(quietCounts));
    if (seen == 0 || quietReadings == 0)
        return 1.0;
    const double share = double(readings) / double(readings + quietReadings);
    return gsl_cdf_binomial_Q(seen - 1, share, total);
}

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

PeakSearch searchPeaks(const Spectrum& spectrum, std::span<const double> exposureS,
                       double lineFwhmDeg) {
    PeakSearch s;
    const auto& y = spectrum.rateCps;
    const std::size_t n = y.size();
    const double step = spectrum.resolutionDeg;
    const double readingsPerLine = lineFwhmDeg / step;
    const std::size_t minimumReadings =
        std::clamp<std::size_t>(std::size_t(std::lround(readingsPerLine)), 1, mostReadingsNeeded);
    s.sigmaCps.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        s.sigmaCps[i] = rateSigmaCps(y[i], exposureS[i]);
    if (n < 3)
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
    // Where a line covers a reading or two, smoothing would spread it into its neighbours.
    s.netCps = readingsPerLine >= smoothedFromReadings ? smoothed(medianFiltered(y, 1), 1) : y;
    for (std::size_t i = 0; i < n; ++i)
        s.netCps[i] -= s.backgroundCps[i];

    std::vector<bool> above(n);
    for (std::size_t i = 0; i < n; ++i)
        above[i] = y[i] - s.backgroundCps[i] >
                   readingThreshold * rateSigmaCps(s.backgroundCps[i], exposureS[i]);
    // The clipped background runs low where a reading holds a count or none (its median is
    // none); the quiet readings around a run, those not above the background, tell it
    // without that bias, so a run must stand clear of both. Running sums give each run's
    // surroundings at once.
    std::vector<double> quietCounts(n + 1, 0.0);
    std::vector<std::size_t> quiet(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        quietCounts[i + 1] = quietCounts[i] + (above[i] ? 0.0 : y[i] * exposureS[i]);
        quiet[i + 1] = quiet[i] + (above[i] ? 0 : 1);
    }
    const std::size_t reach = std::max(halfWidth, leastQuietReadings);
    const double falseChance = std::max(falseLinePerScan / double(n), leastFalseChance);
    for (std::size_t i = 0; i < n;) {
        if (!above[i]) {
            ++i;
            continue;
        }
        std::size_t last = i;
        while (last + 1 < n && above[last + 1])
            ++last;
        double seen = 0.0, background = 0.0;
        std::size_t top = i;
        for (std::size_t k = i; k <= last; ++k) {
            seen += y[k] * exposureS[k];
            background += s.backgroundCps[k] * exposureS[k];
            if (s.netCps[k] > s.netCps[top])
                top = k;
        }
        const std::size_t a = i >= reach ? i - reach : 0, b = std::min(n, last + 1 + reach);
        const double chance =
            std::max(backgroundChance(seen, background),
                     backgroundChance(seen, last - i + 1, quietCounts[b] - quietCounts[a],
                                      quiet[b] - quiet[a]));
        if (last - i + 1 >= minimumReadings && chance < falseChance)
            s.candidates.push_back({i, last, top});
        i = last + 1;
    }
    return s;
}

} // namespace kavro::analysis::detail
