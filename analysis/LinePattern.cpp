#include "analysis/LinePattern.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavro::analysis::detail {

namespace {

constexpr double radiansPerDegree = std::numbers::pi / 180.0;
// A spacing given this far off is still found (a crystal's d given up to 3 % off).
constexpr double spacingTolerance = 0.035;
// The unknown crystal's spacing is looked for over the span of common analysing crystals.
constexpr double smallestSpacingPm = 100.0, largestSpacingPm = 1500.0;
// An arm's zero this far off is still found (up to 0.5 degrees).
constexpr double largestZeroDeg = 0.6;
// A peak matches a line under a pattern within this many standard uncertainties of its
// centre, plus this share of a line's width for the blend's and the profile's shifts.
constexpr double matchSigmas = 3.0;
constexpr double matchWidthShare = 0.25;
// Pairs of the most precise centres anchor the patterns tried.
constexpr std::size_t anchorCount = 8;
// Without a pattern (a lone peak) a line is named only where the given spacing and a true
// zero put it, within this many standard uncertainties besides the angular step.
constexpr double lonePeakSigmas = 2.0;

struct LineOrder {
    CharacteristicLine line;
    int order;
    double nLambdaPm() const { return order * line.wavelengthPm; }
};

struct Hypothesis {
    double spacingPm;
    double zeroDeg;
};

std::optional<double> predictedDeg(const LineOrder& lo, const Hypothesis& h) {
    const double s = lo.nLambdaPm() / (2.0 * h.spacingPm);
    if (!(s > 0.0) || s >= 1.0)
        return std::nullopt;
    return h.zeroDeg + 2.0 * std::asin(s) / radiansPerDegree;
}

// Lines closer than the peak is wide cannot be told apart: a blend ("Kα") stands for its
// components ("Kα1", "Kα2") then, and they for themselves otherwise.
bool resolvable(const CharacteristicLine& line, const std::vector<CharacteristicLine>& lines,
                double spacingPm, int order, double fwhmDeg) {
    const auto componentsOf = [&](const CharacteristicLine& blend) {
        std::vector<double> angles;
        for (const CharacteristicLine& l : lines)
            if (l.name.size() > blend.name.size() && l.name.starts_with(blend.name))
                if (auto a = armAngleOfWavelengthDeg(l.wavelengthPm, spacingPm, order))
                    angles.push_back(*a);
        return angles;
    };
    const auto split = [&](const std::vector<double>& angles) {
        const auto [lo, hi] = std::ranges::minmax(angles);
        return hi - lo >= fwhmDeg;
    };
    if (auto components = componentsOf(line); components.size() >= 2)
        return !split(components);
    for (const CharacteristicLine& blend : lines)
        if (line.name.size() > blend.name.size() && line.name.starts_with(blend.name))
            if (auto components = componentsOf(blend); components.size() >= 2)
                return split(components);
    return true;
}

struct Assignment {
    Hypothesis hypothesis{};
    std::vector<int> lineOf; // index into the line orders, -1 for none
    double matched = 0.0;    // summed weights of the named centres
    double misfit = 0.0;     // summed squared distances in tolerances
};

class Matcher {
public:
    Matcher(std::span<const MeasuredCentre> centres, std::string_view anode, const Options& options)
        : centres_(centres), lines_(linesOf(anode)), options_(options) {
        for (int n = 1; n <= 3; ++n)
            if (options.order == 0 || options.order == n)
                for (const CharacteristicLine& line : lines_)
                    lineOrders_.push_back({line, n});
    }

    const std::vector<LineOrder>& lineOrders() const { return lineOrders_; }

    // Each centre takes the nearest line it matches; a line claimed twice stays with the
    // nearer centre.
    Assignment assign(const Hypothesis& h, const std::vector<double>& toleranceDeg) const {
        Assignment a{h, std::vector<int>(centres_.size(), -1), 0.0, 0.0};
        std::vector<double> distance(centres_.size(), 0.0);
        for (std::size_t k = 0; k < centres_.size(); ++k) {
            double nearest = toleranceDeg[k];
            for (std::size_t j = 0; j < lineOrders_.size(); ++j) {
                const LineOrder& lo = lineOrders_[j];
                const auto angle = predictedDeg(lo, h);
                if (!angle || std::abs(*angle - centres_[k].centreDeg) > nearest ||
                    !resolvable(lo.line, lines_, h.spacingPm, lo.order, centres_[k].fwhmDeg))
                    continue;
                nearest = std::abs(*angle - centres_[k].centreDeg);
                a.lineOf[k] = int(j);
                distance[k] = nearest / toleranceDeg[k];
            }
        }
        for (std::size_t k = 0; k < centres_.size(); ++k)
            for (std::size_t other = 0; other < centres_.size(); ++other)
                if (other != k && a.lineOf[k] >= 0 && a.lineOf[other] == a.lineOf[k] &&
                    (distance[other] < distance[k] ||
                     (distance[other] == distance[k] && other < k)))
                    a.lineOf[k] = -1;
        for (std::size_t k = 0; k < centres_.size(); ++k)
            if (a.lineOf[k] >= 0) {
                a.matched += centres_[k].weight;
                a.misfit += distance[k] * distance[k];
            }
        return a;
    }

    bool better(const Assignment& a, const Assignment& b) const {
        if (a.matched != b.matched)
            return a.matched > b.matched;
        if (a.misfit != b.misfit)
            return a.misfit < b.misfit;
        return std::abs(a.hypothesis.spacingPm - options_.spacingPm) <
               std::abs(b.hypothesis.spacingPm - options_.spacingPm);
    }

    bool plausible(const Hypothesis& h) const {
        if (!std::isfinite(h.spacingPm) || !std::isfinite(h.zeroDeg) ||
            std::abs(h.zeroDeg) > largestZeroDeg)
            return false;
        if (options_.unknownCrystal)
            return h.spacingPm >= smallestSpacingPm && h.spacingPm <= largestSpacingPm;
        return std::abs(h.spacingPm / options_.spacingPm - 1.0) <= spacingTolerance;
    }

    // The patterns two centres make when they are these two lines: the zero and the spacing
    // that put both exactly there.
    std::optional<Hypothesis> through(std::size_t k1, const LineOrder& a, std::size_t k2,
                                      const LineOrder& b) const {
        const double t1 = centres_[k1].centreDeg / 2.0 * radiansPerDegree;
        const double t2 = centres_[k2].centreDeg / 2.0 * radiansPerDegree;
        const double r = a.nLambdaPm() / b.nLambdaPm();
        // sin(t1 - u) = r sin(t2 - u)
        const double u =
            std::atan2(std::sin(t1) - r * std::sin(t2), std::cos(t1) - r * std::cos(t2));
        const Hypothesis h{a.nLambdaPm() / (2.0 * std::sin(t1 - u)), 2.0 * u / radiansPerDegree};
        if (!plausible(h))
            return std::nullopt;
        return h;
    }

private:
    std::span<const MeasuredCentre> centres_;
    std::vector<CharacteristicLine> lines_;
    const Options& options_;
    std::vector<LineOrder> lineOrders_;
};

// Least squares of 2theta_k = z + 2 asin(n_k lambda_k / 2d) over the named centres, each
// weighted by its centre's uncertainty; the scatter beyond those widens the result (Birge).
std::optional<Calibration> fitCalibration(std::span<const MeasuredCentre> centres,
                                          const std::vector<LineOrder>& lineOrders,
                                          const Assignment& a, bool fitZero) {
    Calibration c;
    c.spacingPm = a.hypothesis.spacingPm;
    c.zeroDeg = fitZero ? a.hypothesis.zeroDeg : 0.0;
    double dd = 0, dz = 0, zz = 0, chiSquare = 0;
    std::size_t named = 0;
    for (int iteration = 0; iteration < 20; ++iteration) {
        dd = dz = zz = chiSquare = 0;
        named = 0;
        double rd = 0, rz = 0;
        for (std::size_t k = 0; k < centres.size(); ++k) {
            if (a.lineOf[k] < 0)
                continue;
            const LineOrder& lo = lineOrders[std::size_t(a.lineOf[k])];
            const auto predicted = predictedDeg(lo, {c.spacingPm, c.zeroDeg});
            if (!predicted)
                return std::nullopt;
            const double s = lo.nLambdaPm() / (2.0 * c.spacingPm);
            // d(2theta)/dd in degrees per pm; d(2theta)/dz = 1.
            const double slopeD =
                -2.0 * s / (c.spacingPm * std::sqrt(1.0 - s * s)) / radiansPerDegree;
            const double sigma = std::max(centres[k].centreUncertaintyDeg, 1e-5);
            const double w = centres[k].weight / (sigma * sigma);
            const double r = centres[k].centreDeg - *predicted;
            dd += w * slopeD * slopeD;
            dz += w * slopeD;
            zz += w;
            rd += w * slopeD * r;
            rz += w * r;
            chiSquare += w * r * r;
            ++named;
        }
        double stepD = 0, stepZ = 0;
        if (fitZero) {
            const double det = dd * zz - dz * dz;
            if (!(det > 0))
                return std::nullopt;
            stepD = (zz * rd - dz * rz) / det;
            stepZ = (dd * rz - dz * rd) / det;
        } else {
            stepD = rd / dd;
        }
        c.spacingPm += stepD;
        c.zeroDeg += stepZ;
        if (std::abs(stepD) < 1e-9 * c.spacingPm && std::abs(stepZ) < 1e-9)
            break;
    }
    const std::size_t parameters = fitZero ? 2 : 1;
    const double birge =
        named > parameters ? std::max(1.0, chiSquare / double(named - parameters)) : 1.0;
    const double spacingAloneVariance = birge / dd;
    if (fitZero) {
        const double det = dd * zz - dz * dz;
        c.spacingUncertaintyPm = std::sqrt(birge * zz / det);
        c.zeroUncertaintyDeg = std::sqrt(birge * dd / det);
        c.correlation = -dz / std::sqrt(dd * zz);
        c.spacingZeroPartPm = std::sqrt(
            std::max(0.0, c.spacingUncertaintyPm * c.spacingUncertaintyPm - spacingAloneVariance));
        c.zeroFitted = true;
    } else {
        c.spacingUncertaintyPm = std::sqrt(spacingAloneVariance);
    }
    if (!std::isfinite(c.spacingPm) || !(c.spacingPm > 0) || !std::isfinite(c.zeroDeg) ||
        !std::isfinite(c.spacingUncertaintyPm) || !std::isfinite(c.zeroUncertaintyDeg))
        return std::nullopt;
    return c;
}

std::vector<std::size_t> anchorsOf(std::span<const MeasuredCentre> centres) {
    std::vector<std::size_t> order(centres.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::ranges::sort(order, {}, [&](std::size_t k) { return centres[k].centreUncertaintyDeg; });
    order.resize(std::min(order.size(), anchorCount));
    return order;
}

} // namespace

double Calibration::wavelengthPm(double centreDeg, double centreUncertaintyDeg, int order,
                                 double& uncertaintyPm) const {
    const double theta = (centreDeg - zeroDeg) / 2.0 * radiansPerDegree;
    const double perDeg = spacingPm * std::cos(theta) / order * radiansPerDegree;
    const double perPm = 2.0 * std::sin(theta) / order;
    const double covariance = correlation * spacingUncertaintyPm * zeroUncertaintyDeg;
    uncertaintyPm = std::sqrt(std::max(0.0, std::pow(perDeg * centreUncertaintyDeg, 2) +
                                                std::pow(perPm * spacingUncertaintyPm, 2) +
                                                std::pow(perDeg * zeroUncertaintyDeg, 2) -
                                                2.0 * perPm * perDeg * covariance));
    return 2.0 * spacingPm * std::sin(theta) / order;
}

PatternResult identifyByPattern(std::span<const MeasuredCentre> centres, std::string_view anode,
                                const Options& options, double stepDeg) {
    PatternResult result;
    result.names.resize(centres.size());
    const Matcher matcher(centres, anode, options);
    const std::vector<LineOrder>& lineOrders = matcher.lineOrders();

    std::vector<double> tolerance(centres.size());
    for (std::size_t k = 0; k < centres.size(); ++k)
        tolerance[k] = matchSigmas * centres[k].centreUncertaintyDeg +
                       matchWidthShare * options.instrumentFwhmDeg;
    std::optional<Assignment> best;
    const auto consider = [&](const Hypothesis& h) {
        Assignment a = matcher.assign(h, tolerance);
        if (!best || matcher.better(a, *best))
            best = std::move(a);
    };
    const std::vector<std::size_t> anchors = anchorsOf(centres);
    for (std::size_t i = 0; i < anchors.size(); ++i)
        for (std::size_t j = i + 1; j < anchors.size(); ++j)
            for (const LineOrder& a : lineOrders)
                for (const LineOrder& b : lineOrders)
                    if (&a != &b)
                        if (auto h = matcher.through(anchors[i], a, anchors[j], b))
                            consider(*h);

    // A pattern needs two lines, three for an unknown crystal where two fit any spacing.
    const double needed = options.unknownCrystal ? 3.0 : 2.0;
    bool fitZero = true;
    if (!best || best->matched < needed - 1e-9) {
        if (options.unknownCrystal)
            return result;
        // The lone peak: named only where the given spacing and a true zero put its line.
        for (std::size_t k = 0; k < centres.size(); ++k)
            tolerance[k] = lonePeakSigmas * centres[k].centreUncertaintyDeg + stepDeg;
        best = matcher.assign({options.spacingPm, 0.0}, tolerance);
        fitZero = false;
    }
    if (best->matched <= 0)
        return result;
    // Two named lines from one fitted centre (a doublet) cannot tell a zero from a spacing.
    fitZero = fitZero && best->matched >= 2.0 - 1e-9;
    result.calibration = fitCalibration(centres, lineOrders, *best, fitZero);
    if (!result.calibration && fitZero)
        result.calibration = fitCalibration(centres, lineOrders, *best, false);
    if (!result.calibration)
        return result;
    for (std::size_t k = 0; k < centres.size(); ++k)
        if (best->lineOf[k] >= 0) {
            const LineOrder& lo = lineOrders[std::size_t(best->lineOf[k])];
            result.names[k] = Identification{std::string(lo.line.anode), std::string(lo.line.name),
                                             lo.order, lo.line.wavelengthPm};
        }
    return result;
}

} // namespace kavro::analysis::detail
