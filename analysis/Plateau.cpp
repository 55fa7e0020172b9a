#include "analysis/Plateau.h"

#include "analysis/CountingFit.h"
#include "analysis/Evaluation.h"
#include "core/NumberText.h"
#include "core/Uncertainty.h"

#include <algorithm>
#include <cmath>

namespace kavro::analysis {

namespace {

// Steeper than this the rate is still rising (or already discharging): GM tubes' plateaus
// slope by 1 to 10 % per 100 V.
constexpr double steepestPlateauPerV = 0.0025;
constexpr std::size_t leastRows = 5;

struct Points {
    std::vector<double> hvV, rateCps;
};

// The counts' variance per cps of rate: 1 / counting time, or, where the time is not
// known, read from how far each reading on a gentle stretch stands off the line through its
// neighbours (the rise and the discharge bend that line by more than the noise).
double variancePerCps(const Points& p, const SeriesOptions& options) {
    if (options.countTimeS)
        return 1 / *options.countTimeS;
    std::vector<double> ratios;
    for (std::size_t i = 1; i + 1 < p.hvV.size(); ++i) {
        const double r0 = p.rateCps[i - 1], r1 = p.rateCps[i], r2 = p.rateCps[i + 1];
        if (!(r0 > 0 && r1 > 0 && r2 > 0) ||
            std::abs(r2 - r0) / (p.hvV[i + 1] - p.hvV[i - 1]) > steepestPlateauPerV * r1)
            continue;
        const double f = (p.hvV[i] - p.hvV[i - 1]) / (p.hvV[i + 1] - p.hvV[i - 1]);
        const double off = r1 - (r0 + (r2 - r0) * f);
        ratios.push_back(off * off / (r1 + (1 - f) * (1 - f) * r0 + f * f * r2));
    }
    if (ratios.empty())
        return 1.0;
    double mean = 0;
    for (double r : ratios)
        mean += r / double(ratios.size());
    return std::max(mean, 1e-12);
}

struct Segment {
    std::size_t first = 0, last = 0;
    detail::LineFit line;
};

// The widest run of rows that a gently sloping straight line fits within counting
// statistics.
std::optional<Segment> widestPlateau(const Points& p, double perCps) {
    std::optional<Segment> best;
    const std::size_t n = p.hvV.size();
    for (std::size_t first = 0; first + 2 < n; ++first) {
        for (std::size_t last = first + 2; last < n; ++last) {
            const std::span<const double> x(p.hvV.data() + first, last - first + 1);
            const std::span<const double> y(p.rateCps.data() + first, x.size());
            if (std::ranges::any_of(y, [](double r) { return !(r > 0); }))
                break;
            std::vector<double> variance;
            for (double r : y)
                variance.push_back(perCps * r);
            const auto line = detail::fitLine(x, y, variance);
            if (!line || !(line->a > 0))
                continue;
            const double dof = line->degreesOfFreedom;
            const bool straight = line->chiSquare / dof <= 1 + 3 * std::sqrt(2 / dof);
            const bool gentle = std::abs(line->b) / line->a <= steepestPlateauPerV;
            if (!straight || !gentle)
                continue;
            const double span = x.back() - x.front();
            const double bestSpan = best ? p.hvV[best->last] - p.hvV[best->first] : -1.0;
            if (span > bestSpan ||
                (span == bestSpan &&
                 line->chiSquare / dof < best->line.chiSquare / best->line.degreesOfFreedom))
                best = Segment{first, last, *line};
        }
    }
    return best;
}

} // namespace

PlateauFit fitPlateau(std::span<const ScalarRow> rows, const SeriesOptions& options) {
    detail::requireOneSetting(rows, &ScalarRow::radiator, "radiator");
    detail::requireOneSetting(rows, &ScalarRow::filter, "filter");
    detail::requireOneSetting(rows, &ScalarRow::detectorPos, "detector position");
    detail::requireDistinct(rows, &ScalarRow::hvVolts, leastRows, "detector HVs");
    detail::countTimes(rows.size(), options); // refuses a counting time of zero

    std::vector<ScalarRow> sorted(rows.begin(), rows.end());
    std::ranges::stable_sort(sorted, {}, &ScalarRow::hvVolts);
    Points p;
    for (const ScalarRow& row : sorted) {
        p.hvV.push_back(row.hvVolts);
        p.rateCps.push_back(row.rateCps);
    }
    const double perCps = variancePerCps(p, options);
    const auto plateau = widestPlateau(p, perCps);
    if (!plateau || plateau->last - plateau->first < 2)
        throw NotAMeasurement("no plateau among the rows: the rate never levels off");

    const detail::LineFit& line = plateau->line;
    PlateauFit fit;
    fit.plateauStartV = p.hvV[plateau->first];
    fit.plateauEndV = p.hvV[plateau->last];
    fit.plateauStartRateCps = line.a + line.b * (fit.plateauStartV - line.x0);
    fit.plateauEndRateCps = line.a + line.b * (fit.plateauEndV - line.x0);
    // s = b / R(start) per volt; R(start) = a + b (start - x0), a and b uncorrelated.
    const double rs = fit.plateauStartRateCps, dx = fit.plateauStartV - line.x0;
    const double widen =
        options.countTimeS ? std::max(1.0, line.chiSquare / line.degreesOfFreedom) : 1.0;
    const double dsda = -line.b / (rs * rs), dsdb = (rs - line.b * dx) / (rs * rs);
    fit.slopePercentPer100V = 1e4 * line.b / rs;
    fit.slopeUncertaintyPercentPer100V =
        1e4 * std::sqrt(widen * (dsda * dsda * line.varA + dsdb * dsdb * line.varB));
    fit.workingV =
        4 * std::round((fit.plateauStartV + (fit.plateauEndV - fit.plateauStartV) / 3) / 4);

    const double half = rs / 2;
    for (std::size_t i = plateau->first; i-- > 0;) {
        if (p.rateCps[i] < half) {
            const double f = (half - p.rateCps[i]) / (p.rateCps[i + 1] - p.rateCps[i]);
            fit.thresholdV = p.hvV[i] + f * (p.hvV[i + 1] - p.hvV[i]);
            break;
        }
    }
    return fit;
}

std::string plateauText(const PlateauFit& fit, char decimalSeparator) {
    return "Plateau " + formatFixed(fit.plateauStartV, 0, decimalSeparator) + " to " +
           formatFixed(fit.plateauEndV, 0, decimalSeparator) + " V, slope " +
           withUncertainty(fit.slopePercentPer100V, fit.slopeUncertaintyPercentPer100V, 1,
                           decimalSeparator) +
           " % per 100 V: work at " + formatFixed(fit.workingV, 0, decimalSeparator) + " V";
}

} // namespace kavro::analysis
