#pragma once

// What every evaluation must give whatever the scan: finite figures, peaks and edges inside
// the measured span. Empty when all holds, else what did not.

#include "analysis/Evaluation.h"

#include <cmath>
#include <initializer_list>
#include <string>

namespace kavro::test {

inline std::string unsoundFigures(const analysis::Evaluation& e,
                                  const analysis::Spectrum& spectrum) {
    if (e.peaks.empty())
        return e.meanSpacingPm ? "a spacing without peaks" : "";
    if (spectrum.armAngleDeg.empty())
        return "peaks in an empty scan";
    const double first = spectrum.armAngleDeg.front(), last = spectrum.armAngleDeg.back();
    for (const analysis::Peak& p : e.peaks) {
        for (double v :
             {p.centreDeg, p.centreUncertaintyDeg, p.fwhmDeg, p.heightCps, p.netAreaCounts,
              p.netAreaUncertaintyCounts, p.reducedChiSquare, p.wavelengthPm,
              p.wavelengthUncertaintyPm, p.energyKeV, p.energyUncertaintyKeV, p.resolutionPm,
              p.resolutionKeV, p.spacingPm.value_or(0), p.spacingUncertaintyPm.value_or(0)})
            if (!std::isfinite(v))
                return "a figure of the peak at " + std::to_string(p.centreDeg) + " is not finite";
        if (p.centreDeg < first || p.centreDeg > last)
            return "a peak at " + std::to_string(p.centreDeg) + " outside the span";
        if (!(p.fwhmDeg > 0) || p.centreUncertaintyDeg < 0 || p.netAreaUncertaintyCounts < 0)
            return "a peak at " + std::to_string(p.centreDeg) + " of no width or uncertainty";
    }
    for (const auto& v : {e.meanSpacingPm, e.meanSpacingUncertaintyPm, e.spacingZeroPartPm,
                          e.armZeroDeg, e.armZeroUncertaintyDeg, e.spacingZeroCorrelation,
                          e.spacingZeroCovariance, e.largestDeadTimeCorrection})
        if (v && !std::isfinite(*v))
            return "a figure of the whole scan is not finite";
    if (const auto& r = e.otherReading)
        for (double v :
             {r->spacingPm, r->spacingUncertaintyPm, r->armZeroDeg, r->armZeroUncertaintyDeg})
            if (!std::isfinite(v))
                return "a figure of the second reading is not finite";
    return "";
}

inline std::string unsoundFigures(const analysis::Transmission& t, const analysis::Spectrum& open) {
    for (std::size_t i = 0; i < t.armAngleDeg.size(); ++i)
        if (!std::isfinite(t.transmission[i]) || t.transmission[i] < 0 ||
            t.armAngleDeg[i] < open.armAngleDeg.front() ||
            t.armAngleDeg[i] > open.armAngleDeg.back())
            return "a transmission at " + std::to_string(t.armAngleDeg[i]);
    if (t.edge && (!std::isfinite(t.edge->energyKeV) || !std::isfinite(t.edge->wavelengthPm) ||
                   t.edge->armAngleDeg < open.armAngleDeg.front() ||
                   t.edge->armAngleDeg > open.armAngleDeg.back()))
        return "an edge at " + std::to_string(t.edge->armAngleDeg);
    return "";
}

} // namespace kavro::test
