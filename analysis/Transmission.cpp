#include "analysis/DeadTime.h"
#include "analysis/Evaluation.h"
#include "analysis/MeasurementCheck.h"

#include <algorithm>
#include <cmath>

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

} // namespace

Transmission transmissionOf(const Spectrum& measuredOpen, const Spectrum& measuredFiltered,
                            const Options& options) {
    detail::checkOptions(options);
    detail::checkMeasurement(measuredOpen);
    detail::checkMeasurement(measuredFiltered);
    // The open beam's high rates lose the most to the counter's dead time.
    const Spectrum open = detail::correctedForDeadTime(measuredOpen, options.deadTimeS).spectrum;
    const Spectrum filtered =
        detail::correctedForDeadTime(measuredFiltered, options.deadTimeS).spectrum;
    Transmission t;
    const std::vector<Pair> pairs = pairedReadings(open, filtered);
    for (const Pair& p : pairs) {
        t.armAngleDeg.push_back(p.angleDeg);
        t.transmission.push_back((p.filteredCounts / filtered.dwellS) /
                                 (p.openCounts / open.dwellS));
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

    Edge edge;
    edge.armAngleDeg = 0.5 * (pairs[at - 1].angleDeg + pairs[at].angleDeg);
    edge.wavelengthPm =
        wavelengthPm(edge.armAngleDeg, options.spacingPm, std::max(options.order, 1));
    edge.energyKeV = energyKeV(edge.wavelengthPm);
    const double groupWidthKeV =
        std::abs(energyKeV(wavelengthPm(edge.armAngleDeg - group * step, options.spacingPm,
                                        std::max(options.order, 1))) -
                 edge.energyKeV);
    edge.element = nearestKEdge(edge.energyKeV, std::max(edgeMatchKeV, groupWidthKeV));
    t.edge = edge;
    return t;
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
