#pragma once

// The fit of an absorption edge on the counts of the open and the filtered scan. Internal
// to the evaluation.

#include <optional>
#include <span>

namespace kavro::analysis::detail {

struct StepFit {
    double edgeDeg = 0.0; // arm angle of the edge, the centre of the resolution's smoothing
    double edgeUncertaintyDeg = 0.0;
    double stepHeight = 0.0; // rise of -ln T at the edge towards smaller angles
    double stepHeightUncertainty = 0.0;
    double reducedChiSquare = 0.0; // the deviance per degree of freedom
};

// The readings of both scans at the same angles, their counts as counted. On each side of
// the edge the filter's absorption -ln T follows the photoabsorption's mu ~ lambda^3 with
// its own strength; the instrument's resolution mixes the transmissions of both sides near
// the edge over a width of at least half the readings' spacing (widthDeg). Given a
// reading's two counts, the filtered share of their sum is binomial with the share
// r T / (1 + r T) (r: the filtered scan's dwell over the open one's), so the fit needs no
// logarithm of a transmission and readings of none behind the filter count as they are.
// Empty when the fit fails or finds no rising step within the readings.
std::optional<StepFit> fitEdgeOnCounts(std::span<const double> angleDeg,
                                       std::span<const double> openCounts,
                                       std::span<const double> filteredCounts, double dwellRatio,
                                       double startEdgeDeg, double widthDeg);

} // namespace kavro::analysis::detail
