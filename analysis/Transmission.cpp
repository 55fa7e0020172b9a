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
// ...and at least this many counts of the open beam.
constexpr double groupOpenCounts = 100.0;
// A transmission above 1 is reported where a group stands this many deviations above it.
constexpr double aboveOneSignificance = 5.0;
// A rise must stand this many standard deviations clear to count.
constexpr double edgeSignificance = 3.0;
// A found edge names a tabulated one at most this far away, or the group's own width in
// energy where that is wider.
constexpr double edgeMatchKeV = 0.3;
// The step is fitted over this much of the arm angle on each side of the steepest rise:
// enough for the levels beside it, little enough that the one strength on each side holds.
constexpr double edgeFitReachDeg = 1.0;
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

// Counts of the open and the filtered scan.
struct Absorption {
    double value;
    double variance;
};

// How clearly a group of readings on the high-energy side absorbs more than the group
// beside it: the two-proportion z of the filtered share of their counts, pooled under the
// assumption of no edge. It needs no logarithm of a transmission, so readings with none
// behind the filter weigh as they should; negative where the high side absorbs less.
double riseClearness(std::span<const Pair> high, std::span<const Pair> low) {
    const auto sums = [](std::span<const Pair> group) {
        double open = 0.0, filtered = 0.0;
        for (const Pair& p : group) {
            open += p.openCounts;
            filtered += p.filteredCounts;
        }
        return std::pair{open, filtered};
    };
    const auto [openHigh, filteredHigh] = sums(high);
    const auto [openLow, filteredLow] = sums(low);
    const double nHigh = openHigh + filteredHigh, nLow = openLow + filteredLow;
    const double pooled = (filteredHigh + filteredLow) / (nHigh + nLow);
    const double spread = std::sqrt(pooled * (1 - pooled) * (1 / nHigh + 1 / nLow));
    if (!(nHigh > 0) || !(nLow > 0) || !(spread > 0))
        return 0.0;
    return (filteredLow / nLow - filteredHigh / nHigh) / spread;
}

// Some neighbouring readings together pass clearly more than the open beam: a "filter"
// whose transmission rises above 1 somewhere, as another filter taken as the open scan
// makes it between the two edges.
bool anyGroupAboveOne(std::span<const Pair> pairs, std::size_t group, double dwellRatio) {
    for (std::size_t i = 0; i + group <= pairs.size(); i += group) {
        double open = 0.0, filtered = 0.0;
        for (const Pair& p : pairs.subspan(i, group)) {
            open += p.openCounts;
            filtered += p.filteredCounts;
        }
        if (!(open > 0) || !(filtered > 0))
            continue;
        const double t = filtered / (dwellRatio * open);
        if (t - 1 > aboveOneSignificance * t * std::sqrt(1 / filtered + 1 / open))
            return true;
    }
    return false;
}

std::optional<detail::StepFit> fitEdge(std::span<const Pair> pairs, double roughDeg,
                                       double openDwell, double filteredDwell, double stepDeg) {
    std::vector<double> angle, open, filtered;
    for (const Pair& p : pairs) {
        if (std::abs(p.angleDeg - roughDeg) > edgeFitReachDeg)
            continue;
        angle.push_back(p.angleDeg);
        open.push_back(p.openCounts);
        filtered.push_back(p.filteredCounts);
    }
    return detail::fitEdgeOnCounts(angle, open, filtered, filteredDwell / openDwell, roughDeg,
                                   stepDeg);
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
    // At short dwell a group takes in more readings, so it holds counts enough to tell; the
    // typical reading's counts, not the lines', say how many.
    std::vector<double> openCounts;
    for (const Pair& p : pairs)
        openCounts.push_back(p.openCounts);
    const auto middle = openCounts.begin() + std::ptrdiff_t(openCounts.size() / 2);
    std::ranges::nth_element(openCounts, middle);
    const double openPerReading = openCounts.empty() ? 0.0 : *middle;
    const auto group = static_cast<std::size_t>(
        std::max({2.0, std::round(edgeGroupDeg / step),
                  std::min(std::ceil(groupOpenCounts / std::max(openPerReading, 1.0)),
                           std::round(edgeFitReachDeg / step))}));
    t.aboveOne = t.aboveOne || anyGroupAboveOne(pairs, group, filtered.dwellS / open.dwellS);
    if (pairs.size() < 2 * group || !(options.spacingPm > 0))
        return t;
    // Absorption rises with energy past an edge, that is towards smaller angles. The rise
    // that stands clearest of its counts' spread is the edge: the steepest may be a few
    // counts' noise where the continuum has thinned out.
    double clearest = 0.0;
    std::size_t at = 0;
    const std::span<const Pair> all(pairs);
    for (std::size_t i = group; i + group <= pairs.size(); ++i) {
        const double clearness =
            riseClearness(all.subspan(i - group, group), all.subspan(i, group));
        if (clearness > clearest && clearness > edgeSignificance) {
            clearest = clearness;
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
