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
// One fitted line is named as the blend ("Kα") while its components lie within this share
// of its width: the blend's own width grows with their splitting.
constexpr double blendWidthShare = 1.5;
// Assignments whose summed misfits differ by less than this are equally good by the angles.
constexpr double sameMisfit = 1e-6;
// A second reading ties with the best where its misfit is within this of the best's, and is
// another where it names the lines otherwise and its spacing differs by this share at least.
constexpr double tiedMisfit = 1.0;
constexpr double otherSpacingShare = 0.01;
// Orders beyond this are looked for once the spacing is known, for an unknown crystal.
constexpr int patternOrdersOfUnknownCrystal = 3;
// No crystal reflects a K line in orders beyond this within 180 degrees.
constexpr int highestOrder = 20;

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

bool isKAlpha(std::string_view name) {
    return name.starts_with("Kα");
}
bool isKBeta(std::string_view name) {
    return name.starts_with("Kβ");
}

// Whether a centre may take this line. A blend ("Kα") stands for its components ("Kα1",
// "Kα2") where one fitted line covers both; they stand for themselves where the fit split the
// peak into two, or where the search found them apart.
bool nameable(const CharacteristicLine& line, const std::vector<CharacteristicLine>& lines,
              double spacingPm, int order, const MeasuredCentre& centre) {
    const auto splitOf = [&](const CharacteristicLine& blend) -> std::optional<double> {
        std::vector<double> angles;
        for (const CharacteristicLine& l : lines)
            if (l.name.size() > blend.name.size() && l.name.starts_with(blend.name))
                if (auto a = armAngleOfWavelengthDeg(l.wavelengthPm, spacingPm, order))
                    angles.push_back(*a);
        if (angles.size() < 2)
            return std::nullopt;
        const auto [lo, hi] = std::ranges::minmax(angles);
        return hi - lo;
    };
    if (const auto split = splitOf(line))
        return !centre.ofDoublet && *split < blendWidthShare * centre.fwhmDeg;
    for (const CharacteristicLine& blend : lines)
        if (line.name.size() > blend.name.size() && line.name.starts_with(blend.name))
            if (const auto split = splitOf(blend))
                return centre.ofDoublet || *split >= centre.fwhmDeg;
    return true;
}

struct Assignment {
    Hypothesis hypothesis{};
    std::vector<int> lineOf; // index into the line orders, -1 for none
    double matched = 0.0;    // summed weights of the named centres
    double misfit = 0.0;     // summed squared distances in tolerances
    // Kβ lines named where their order's Kα, which is always the stronger, would have been
    // measured (or where a filter absorbs Kβ) but is not named.
    int missingKAlpha = 0;
    double kAlphaNamed = 0.0; // summed weights of the centres named as a Kα line
};

// Every line in the orders up to highest (or the chosen one) that can reflect it within the
// measured span, for a spacing within the given share of spacingPm and a zero within
// largestZeroDeg.
std::vector<LineOrder> lineOrdersFor(const std::vector<CharacteristicLine>& lines,
                                     const Options& options, double spacingPm, double spacingShare,
                                     std::span<const double> anglesDeg, int highest) {
    std::vector<LineOrder> out;
    if (anglesDeg.empty())
        return out;
    const int last = options.order == 0 ? highest : options.order;
    for (int n = options.order == 0 ? 1 : options.order; n <= last; ++n)
        for (const CharacteristicLine& line : lines) {
            const LineOrder lo{line, n};
            const auto lowestDeg =
                predictedDeg(lo, {spacingPm * (1 + spacingShare), -largestZeroDeg});
            const auto highestDeg =
                predictedDeg(lo, {spacingPm * (1 - spacingShare), largestZeroDeg});
            if (lowestDeg && *lowestDeg <= anglesDeg.back() + 1.0 &&
                (!highestDeg || *highestDeg >= anglesDeg.front() - 1.0))
                out.push_back(lo);
        }
    return out;
}

// Where a filter's K edge lies between the anode's Kα and Kβ1 (Ni before copper), Kβ is
// absorbed: a Kβ1 line seen alone is no reading.
bool filterAbsorbsKBeta(const Spectrum& spectrum, const std::vector<CharacteristicLine>& lines) {
    std::optional<double> alpha, beta;
    for (const CharacteristicLine& l : lines) {
        if (l.name == "Kα" || (!alpha && l.name == "Kα1"))
            alpha = energyKeV(l.wavelengthPm);
        if (l.name == "Kβ1")
            beta = energyKeV(l.wavelengthPm);
    }
    if (!alpha || !beta || spectrum.filter.empty())
        return false;
    for (const KEdge& edge : kEdges())
        if (edge.element == spectrum.filter)
            return edge.energyKeV > *alpha && edge.energyKeV < *beta;
    return false;
}

class Matcher {
public:
    Matcher(std::span<const MeasuredCentre> centres, const std::vector<CharacteristicLine>& lines,
            std::vector<LineOrder> lineOrders, const Options& options, const Spectrum& measured)
        : centres_(centres), lines_(lines), options_(options), measured_(measured),
          lineOrders_(std::move(lineOrders)), kBetaAbsorbed_(filterAbsorbsKBeta(measured, lines_)) {
        for (const CharacteristicLine& line : lines_)
            if (line.name == "Kα" || (!kAlpha_ && line.name == "Kα1"))
                kAlpha_ = line;
    }

    const std::vector<LineOrder>& lineOrders() const { return lineOrders_; }

    // Each centre takes the nearest line it matches; a line claimed twice stays with the
    // nearer centre.
    Assignment assign(const Hypothesis& h, const std::vector<double>& toleranceDeg) const {
        Assignment a{h, std::vector<int>(centres_.size(), -1), 0.0, 0.0, 0, 0.0};
        std::vector<double> distance(centres_.size(), 0.0);
        for (std::size_t k = 0; k < centres_.size(); ++k) {
            double nearest = toleranceDeg[k];
            for (std::size_t j = 0; j < lineOrders_.size(); ++j) {
                const LineOrder& lo = lineOrders_[j];
                const auto angle = predictedDeg(lo, h);
                if (!angle || std::abs(*angle - centres_[k].centreDeg) > nearest ||
                    !nameable(lo.line, lines_, h.spacingPm, lo.order, centres_[k]))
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
                const LineOrder& lo = lineOrders_[std::size_t(a.lineOf[k])];
                if (isKAlpha(lo.line.name))
                    a.kAlphaNamed += centres_[k].weight;
                else if (isKBeta(lo.line.name) && kAlphaMissing(a, lo.order))
                    ++a.missingKAlpha;
            }
        return a;
    }

    // More lines named; then Kα beside every Kβ where it would show; then the angles' misfit;
    // then Kα, the strongest line, rather than Kβ; then the spacing nearer the given one.
    bool better(const Assignment& a, const Assignment& b) const {
        if (a.matched != b.matched)
            return a.matched > b.matched;
        if (a.missingKAlpha != b.missingKAlpha)
            return a.missingKAlpha < b.missingKAlpha;
        if (std::abs(a.misfit - b.misfit) > sameMisfit)
            return a.misfit < b.misfit;
        if (a.kAlphaNamed != b.kAlphaNamed)
            return a.kAlphaNamed > b.kAlphaNamed;
        return std::abs(a.hypothesis.spacingPm - options_.spacingPm) <
               std::abs(b.hypothesis.spacingPm - options_.spacingPm);
    }

    // A reading as good as the best by everything measured, naming the lines otherwise.
    static bool tied(const Assignment& a, const Assignment& best) {
        return a.matched == best.matched && a.missingKAlpha == best.missingKAlpha &&
               a.misfit - best.misfit < tiedMisfit && a.lineOf != best.lineOf &&
               std::abs(a.hypothesis.spacingPm / best.hypothesis.spacingPm - 1.0) >=
                   otherSpacingShare;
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
        // sin(t1 - u) = r sin(t2 - u) gives tan u; of its two solutions half a turn apart the
        // zero is the one near 0, whichever of the two centres has the longer wavelength.
        double u = std::atan2(std::sin(t1) - r * std::sin(t2), std::cos(t1) - r * std::cos(t2));
        if (u > std::numbers::pi / 2)
            u -= std::numbers::pi;
        else if (u <= -std::numbers::pi / 2)
            u += std::numbers::pi;
        const Hypothesis h{a.nLambdaPm() / (2.0 * std::sin(t1 - u)), 2.0 * u / radiansPerDegree};
        if (!plausible(h))
            return std::nullopt;
        return h;
    }

private:
    // Kα is the strongest line of its order: where a Kβ line of order n is named and no Kα of
    // that order, Kα must lie outside what was measured (and Kβ not be absorbed).
    bool kAlphaMissing(const Assignment& a, int order) const {
        for (std::size_t k = 0; k < centres_.size(); ++k)
            if (a.lineOf[k] >= 0) {
                const LineOrder& lo = lineOrders_[std::size_t(a.lineOf[k])];
                if (lo.order == order && isKAlpha(lo.line.name))
                    return false;
            }
        if (kBetaAbsorbed_)
            return true;
        if (!kAlpha_)
            return false;
        const auto angle = predictedDeg({*kAlpha_, order}, a.hypothesis);
        return angle && measured(*angle);
    }

    // The readings cover the line's whole width at this angle.
    bool measured(double angleDeg) const {
        const std::vector<double>& angles = measured_.armAngleDeg;
        const auto near = [&](double x) {
            const auto at = std::ranges::lower_bound(angles, x);
            const double after = at == angles.end() ? INFINITY : *at - x;
            const double before = at == angles.begin() ? INFINITY : x - *(at - 1);
            return std::min(after, before) <= measured_.resolutionDeg;
        };
        const double w = options_.instrumentFwhmDeg;
        return near(angleDeg - w) && near(angleDeg) && near(angleDeg + w);
    }

    std::span<const MeasuredCentre> centres_;
    const std::vector<CharacteristicLine>& lines_;
    const Options& options_;
    const Spectrum& measured_;
    std::vector<LineOrder> lineOrders_;
    bool kBetaAbsorbed_;
    std::optional<CharacteristicLine> kAlpha_;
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
        // The zero taken as 0 moves d as a fitted one would: d shifts by -dz/dd per degree.
        const double perZeroDeg = -dz / dd;
        c.zeroUncertaintyDeg = assumedZeroUncertaintyDeg;
        c.spacingZeroPartPm = std::abs(perZeroDeg) * assumedZeroUncertaintyDeg;
        c.spacingUncertaintyPm = std::hypot(std::sqrt(spacingAloneVariance), c.spacingZeroPartPm);
        c.correlation = perZeroDeg * assumedZeroUncertaintyDeg / c.spacingUncertaintyPm;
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

namespace {

std::vector<std::optional<Identification>> namesOf(const Assignment& a,
                                                   const std::vector<LineOrder>& lineOrders) {
    std::vector<std::optional<Identification>> names(a.lineOf.size());
    for (std::size_t k = 0; k < names.size(); ++k)
        if (a.lineOf[k] >= 0) {
            const LineOrder& lo = lineOrders[std::size_t(a.lineOf[k])];
            names[k] = Identification{std::string(lo.line.anode), std::string(lo.line.name),
                                      lo.order, lo.line.wavelengthPm};
        }
    return names;
}

// Two named lines from one fitted centre (a doublet) cannot tell a zero from a spacing.
std::optional<Calibration> calibrationOf(std::span<const MeasuredCentre> centres,
                                         const std::vector<LineOrder>& lineOrders,
                                         const Assignment& a, bool fitZero) {
    fitZero = fitZero && a.matched >= 2.0 - 1e-9;
    auto c = fitCalibration(centres, lineOrders, a, fitZero);
    if (!c && fitZero)
        c = fitCalibration(centres, lineOrders, a, false);
    return c;
}

} // namespace

PatternResult identifyByPattern(std::span<const MeasuredCentre> centres, std::string_view anode,
                                const Options& options, const Spectrum& measured) {
    PatternResult result;
    result.names.resize(centres.size());
    const std::vector<CharacteristicLine> lines = linesOf(anode);
    // A known crystal's pattern is looked for in every order its lines can show in the span;
    // an unknown one's in the first orders, the higher ones named once d is measured.
    const Matcher matcher(centres, lines,
                          options.unknownCrystal
                              ? lineOrdersFor(lines, options, largestSpacingPm,
                                              1.0 - smallestSpacingPm / largestSpacingPm,
                                              measured.armAngleDeg, patternOrdersOfUnknownCrystal)
                              : lineOrdersFor(lines, options, options.spacingPm, spacingTolerance,
                                              measured.armAngleDeg, highestOrder),
                          options, measured);
    const std::vector<LineOrder>& lineOrders = matcher.lineOrders();

    std::vector<double> tolerance(centres.size());
    for (std::size_t k = 0; k < centres.size(); ++k)
        tolerance[k] = matchSigmas * centres[k].centreUncertaintyDeg +
                       matchWidthShare * options.instrumentFwhmDeg;
    std::vector<Assignment> tried;
    const std::vector<std::size_t> anchors = anchorsOf(centres);
    for (std::size_t i = 0; i < anchors.size(); ++i)
        for (std::size_t j = i + 1; j < anchors.size(); ++j)
            for (const LineOrder& a : lineOrders)
                for (const LineOrder& b : lineOrders)
                    if (&a != &b)
                        if (auto h = matcher.through(anchors[i], a, anchors[j], b))
                            tried.push_back(matcher.assign(*h, tolerance));
    const Assignment* best = nullptr;
    for (const Assignment& a : tried)
        if (!best || matcher.better(a, *best))
            best = &a;

    // A pattern needs two lines, three for an unknown crystal where two fit any spacing.
    const double needed = options.unknownCrystal ? 3.0 : 2.0;
    if (!best || best->matched < needed - 1e-9) {
        if (options.unknownCrystal)
            return result;
        // The lone peak: named only where the given spacing and a zero within the assumed
        // zero's uncertainty put its line.
        for (std::size_t k = 0; k < centres.size(); ++k)
            tolerance[k] = lonePeakSigmas * std::hypot(centres[k].centreUncertaintyDeg,
                                                       assumedZeroUncertaintyDeg) +
                           measured.resolutionDeg;
        const Assignment lone = matcher.assign({options.spacingPm, 0.0}, tolerance);
        if (lone.matched <= 0)
            return result;
        result.calibration = calibrationOf(centres, lineOrders, lone, false);
        if (result.calibration)
            result.names = namesOf(lone, lineOrders);
        return result;
    }
    result.calibration = calibrationOf(centres, lineOrders, *best, true);
    if (!result.calibration)
        return result;
    result.names = namesOf(*best, lineOrders);

    // An unknown crystal's higher orders, named with the measured spacing and zero.
    if (options.unknownCrystal && options.order == 0) {
        const Matcher all(centres, lines,
                          lineOrdersFor(lines, options, result.calibration->spacingPm, 0.0,
                                        measured.armAngleDeg, highestOrder),
                          options, measured);
        const Assignment more =
            all.assign({result.calibration->spacingPm, result.calibration->zeroDeg}, tolerance);
        if (more.matched > best->matched)
            if (auto c = calibrationOf(centres, all.lineOrders(), more, true)) {
                result.calibration = c;
                result.names = namesOf(more, all.lineOrders());
            }
    }

    // Another reading as good by everything measured is reported beside the chosen one.
    const Assignment* other = nullptr;
    for (const Assignment& a : tried)
        if (Matcher::tied(a, *best) && (!other || matcher.better(a, *other)))
            other = &a;
    if (other)
        if (auto c = calibrationOf(centres, lineOrders, *other, true);
            c && std::abs(c->spacingPm / result.calibration->spacingPm - 1.0) >= otherSpacingShare)
            result.other = PatternReading{namesOf(*other, lineOrders), *c};
    return result;
}

} // namespace kavro::analysis::detail
