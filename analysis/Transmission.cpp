#include "analysis/DeadTime.h"
#include "analysis/EdgeFit.h"
#include "analysis/Evaluation.h"
#include "analysis/MeasurementCheck.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavro::analysis {

namespace {

// The edge is looked for as the rise of -ln T between neighbouring groups of readings this
// wide, which keeps one noisy reading from posing as an edge.
constexpr double edgeGroupDeg = 0.3;
// A rise must stand this many standard deviations clear to count.
constexpr double edgeSignificance = 3.0;
// A found edge names a tabulated one at most this far away, or the group's own width in
// energy where that is wider.
constexpr double edgeMatchKeV = 0.3;
// The step is fitted over this much of the arm angle on each side of the steepest rise:
// enough for the levels beside it, little enough that -ln T's fall with the wavelength's
// cube stays a straight line.
constexpr double edgeFitReachDeg = 1.0;
// Counts read as this much more in -ln T, so a reading of none behind the filter still has
// a finite absorption and a fair weight.
constexpr double countCorrection = 0.5;
// A peak's area is summed over this many FWHM each side of its centre; the background is
// the mean of this many readings beside that window on each side.
constexpr double peakReachFwhm = 1.5;
constexpr std::size_t backgroundReadings = 3;

struct Pair {
    double angleDeg;
    double openCounts;
    double filteredCounts;
};

std::vector<Pair> pairedReadings(const Spectrum& open, const Spectrum& filtered) {
    std::vector<Pair> out;
    std::size_t j = 0;
    for (std::size_t i = 0; i < open.armAngleDeg.size(); ++i) {
        const double angle = open.armAngleDeg[i];
        while (j < filtered.armAngleDeg.size() && filtered.armAngleDeg[j] < angle - 1e-9)
            ++j;
        // A reading of nothing in the open beam has no transmission to give.
        if (j < filtered.armAngleDeg.size() && std::abs(filtered.armAngleDeg[j] - angle) < 1e-9 &&
            open.rateCps[i] > 0)
            out.push_back(
                {angle, open.rateCps[i] * open.dwellS, filtered.rateCps[j] * filtered.dwellS});
    }
    return out;
}

const KEdge* nearestKEdge(double energy, double toleranceKeV) {
    const KEdge* best = nullptr;
    for (const KEdge& edge : kEdges())
        if (std::abs(edge.energyKeV - energy) <= toleranceKeV &&
            (!best || std::abs(edge.energyKeV - energy) < std::abs(best->energyKeV - energy)))
            best = &edge;
    return best;
}

// Absorption -ln T of a group of readings and its variance from their counts.
struct Absorption {
    double value;
    double variance;
};
// A filter that stops everything on the edge's high-energy side is the plainest edge of all.
// There no count reads as the one-sided 84 % upper limit of a Poisson mean after none (one
// standard deviation), a lower bound of the absorption that already holds its uncertainty,
// so the rise is never overstated.
enum class NothingPassed { Unknown, LowerBound };
constexpr double upperLimitOfNoCounts = 1.84;
std::optional<Absorption> absorptionOf(std::span<const Pair> group, double openDwell,
                                       double filteredDwell, NothingPassed nothingPassed) {
    double open = 0.0, filtered = 0.0;
    for (const Pair& p : group) {
        open += p.openCounts;
        filtered += p.filteredCounts;
    }
    if (!(open > 0))
        return std::nullopt;
    if (nothingPassed == NothingPassed::LowerBound && filtered == 0.0)
        return Absorption{-std::log((upperLimitOfNoCounts / filteredDwell) / (open / openDwell)),
                          1.0 / open};
    if (!(filtered > 0))
        return std::nullopt;
    return Absorption{-std::log((filtered / filteredDwell) / (open / openDwell)),
                      1.0 / filtered + 1.0 / open};
}

std::optional<detail::StepFit> fitEdge(std::span<const Pair> pairs, double roughDeg,
                                       double openDwell, double filteredDwell, double stepDeg) {
    std::vector<double> angle, absorption, sigma;
    for (const Pair& p : pairs) {
        if (std::abs(p.angleDeg - roughDeg) > edgeFitReachDeg)
            continue;
        const double filtered = p.filteredCounts + countCorrection;
        const double open = p.openCounts + countCorrection;
        angle.push_back(p.angleDeg);
        absorption.push_back(-std::log((filtered / filteredDwell) / (open / openDwell)));
        sigma.push_back(std::sqrt(1 / filtered + 1 / open));
    }
    return detail::fitAbsorptionStep(angle, absorption, sigma, roughDeg, stepDeg);
}

} // namespace

Transmission transmissionOf(const Spectrum& measuredOpen, const Spectrum& measuredFiltered,
                            const Options& options) {
    detail::checkOptions(options);
    detail::checkMeasurement(measuredOpen);
    detail::checkMeasurement(measuredFiltered);
    // The open beam's high rates lose the most to the counter's dead time.
    const Spectrum open =
        detail::correctedForDeadTime(measuredOpen, options.deadTimeS, options.deadTimeModel)
            .spectrum;
    const Spectrum filtered =
        detail::correctedForDeadTime(measuredFiltered, options.deadTimeS, options.deadTimeModel)
            .spectrum;
    Transmission t;
    const std::vector<Pair> pairs = pairedReadings(open, filtered);
    double openSum = 0.0, filteredSum = 0.0;
    for (const Pair& p : pairs) {
        const double value = (p.filteredCounts / filtered.dwellS) / (p.openCounts / open.dwellS);
        // A reading of none behind the filter has the uncertainty of one count.
        const double filteredVariance = std::max(p.filteredCounts, 1.0);
        t.armAngleDeg.push_back(p.angleDeg);
        t.transmission.push_back(value);
        const double perFilteredCount = open.dwellS / (filtered.dwellS * p.openCounts);
        t.transmissionUncertainty.push_back(std::sqrt(
            filteredVariance * perFilteredCount * perFilteredCount + value * value / p.openCounts));
        openSum += p.openCounts;
        filteredSum += p.filteredCounts;
    }
    if (openSum > 0 && filteredSum > 0) {
        const double overall = (filteredSum / filtered.dwellS) / (openSum / open.dwellS);
        t.aboveOne = overall - 1 > 3 * overall * std::sqrt(1 / filteredSum + 1 / openSum);
    }

    const double step = std::max(open.resolutionDeg, filtered.resolutionDeg);
    const auto group = static_cast<std::size_t>(std::max(2L, std::lround(edgeGroupDeg / step)));
    if (pairs.size() < 2 * group || !(options.spacingPm > 0))
        return t;
    // Absorption rises with energy past an edge, that is towards smaller angles.
    double steepest = 0.0;
    std::size_t at = 0;
    for (std::size_t i = group; i + group <= pairs.size(); ++i) {
        const std::span<const Pair> all(pairs);
        const auto high = absorptionOf(all.subspan(i - group, group), open.dwellS, filtered.dwellS,
                                       NothingPassed::LowerBound);
        const auto low = absorptionOf(all.subspan(i, group), open.dwellS, filtered.dwellS,
                                      NothingPassed::Unknown);
        if (!high || !low)
            continue;
        const double rise = high->value - low->value;
        if (rise > steepest &&
            rise > edgeSignificance * std::sqrt(high->variance + low->variance)) {
            steepest = rise;
            at = i;
        }
    }
    if (at == 0)
        return t;
    const double roughDeg = 0.5 * (pairs[at - 1].angleDeg + pairs[at].angleDeg);
    const int order = std::max(options.order, 1);
    Edge edge;
    edge.armAngleDeg = roughDeg;
    edge.armAngleUncertaintyDeg = group * step / 2; // the rise's own reach, where no fit holds
    // A fit that places the edge no better than the rise itself (a step sharper than the
    // readings' spacing) does not replace it.
    if (const auto fit = fitEdge(pairs, roughDeg, open.dwellS, filtered.dwellS, step);
        fit && fit->edgeUncertaintyDeg < edge.armAngleUncertaintyDeg) {
        edge.armAngleDeg = fit->edgeDeg;
        edge.armAngleUncertaintyDeg = fit->edgeUncertaintyDeg;
        edge.stepHeight = fit->stepHeight;
    }
    edge.wavelengthPm = wavelengthPm(edge.armAngleDeg, options.spacingPm, order);
    edge.energyKeV = energyKeV(edge.wavelengthPm);
    // d lambda / d(2 theta) = d cos(theta) / n, per radian of 2 theta.
    edge.wavelengthUncertaintyPm = options.spacingPm *
                                   std::cos(edge.armAngleDeg / 2 * std::numbers::pi / 180) / order *
                                   edge.armAngleUncertaintyDeg * std::numbers::pi / 180;
    edge.energyUncertaintyKeV = edge.energyKeV * edge.wavelengthUncertaintyPm / edge.wavelengthPm;
    const double groupWidthKeV = std::abs(
        energyKeV(wavelengthPm(edge.armAngleDeg - group * step, options.spacingPm, order)) -
        edge.energyKeV);
    edge.element = nearestKEdge(
        edge.energyKeV, std::max({edgeMatchKeV, groupWidthKeV, 3 * edge.energyUncertaintyKeV}));
    t.edge = edge;
    return t;
}

std::pair<const Spectrum*, const Spectrum*> openAndFiltered(const Spectrum& a, const Spectrum& b) {
    if (!a.filter.empty() && b.filter.empty())
        return {&b, &a};
    return {&a, &b};
}

std::optional<Ratio> transmissionOfPeak(const Spectrum& open, const Spectrum& filtered,
                                        const Peak& openPeak) {
    const std::vector<Pair> pairs = pairedReadings(open, filtered);
    const double reach = std::max(peakReachFwhm * openPeak.fwhmDeg, open.resolutionDeg);
    const auto first = std::ranges::find_if(
        pairs, [&](const Pair& p) { return p.angleDeg >= openPeak.centreDeg - reach; });
    const auto last = std::ranges::find_if(
        first, pairs.end(), [&](const Pair& p) { return p.angleDeg > openPeak.centreDeg + reach; });
    if (first - pairs.begin() < std::ptrdiff_t(backgroundReadings) ||
        pairs.end() - last < std::ptrdiff_t(backgroundReadings) || last - first < 2)
        return std::nullopt;
    const auto net = [&](double Pair::*counts) {
        double gross = 0.0, side = 0.0;
        for (auto p = first; p != last; ++p)
            gross += (*p).*counts;
        for (std::size_t k = 1; k <= backgroundReadings; ++k)
            side +=
                (*(first - std::ptrdiff_t(k))).*counts + (*(last + std::ptrdiff_t(k - 1))).*counts;
        // The background under the window: the sides' mean reading at every position of it.
        const double perSide = double(last - first) / (2.0 * backgroundReadings);
        return Absorption{gross - perSide * side, gross + perSide * perSide * side};
    };
    const Absorption o = net(&Pair::openCounts), f = net(&Pair::filteredCounts);
    if (!(o.value > 0))
        return std::nullopt;
    const double perOpenCount = open.dwellS / filtered.dwellS / o.value;
    const double value = f.value * perOpenCount;
    return Ratio{value, std::sqrt(f.variance * perOpenCount * perOpenCount +
                                  value * value * o.variance / (o.value * o.value))};
}

std::optional<double> transmissionAt(const Transmission& transmission, double armAngleDeg) {
    const auto& x = transmission.armAngleDeg;
    const auto above = std::ranges::lower_bound(x, armAngleDeg);
    if (above == x.end() || (above == x.begin() && *above != armAngleDeg))
        return std::nullopt;
    const auto i = std::size_t(above - x.begin());
    if (*above == armAngleDeg)
        return transmission.transmission[i];
    const double f = (armAngleDeg - x[i - 1]) / (x[i] - x[i - 1]);
    return transmission.transmission[i - 1] +
           f * (transmission.transmission[i] - transmission.transmission[i - 1]);
}

} // namespace kavro::analysis
