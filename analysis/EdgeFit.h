#pragma once

// The fit of an absorption edge: a step on -ln T, smoothed by the instrument's resolution,
// over a straight line. Internal to the evaluation.

#include <optional>
#include <span>

namespace kavro::analysis::detail {

struct StepFit {
    double edgeDeg = 0.0; // arm angle of the edge, the centre of the resolution's smoothing
    double edgeUncertaintyDeg = 0.0;
    double stepHeight = 0.0; // rise of -ln T towards smaller angles
    double stepHeightUncertainty = 0.0;
    double reducedChiSquare = 0.0;
};

// absorption[i] = -ln T at angleDeg[i] with standard deviation sigma[i]; the smoothing's
// width w is given, not fitted: readings a step apart cannot tell a sharper edge from a
// smoother one, and a fitted width would leave the edge anywhere between two of them. The
// centre of a symmetric smoothing stays the edge whatever its width. Empty when the fit
// fails or finds no rising step within the readings.
std::optional<StepFit> fitAbsorptionStep(std::span<const double> angleDeg,
                                         std::span<const double> absorption,
                                         std::span<const double> sigma, double startEdgeDeg,
                                         double widthDeg);

} // namespace kavro::analysis::detail
