#include "analysis/Moseley.h"

#include "core/NumberText.h"

#include <algorithm>
#include <cmath>

namespace kavro::analysis {

std::optional<MoseleyFit> fitMoseley(std::span<const MoseleyPoint> points) {
    // Weighted least squares of y = sqrt(E/eV) = c0 + c1 Z; sigma_y = sigma_E / (2 sqrt(E)).
    double s = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const MoseleyPoint& p : points) {
        if (!(p.edgeKeV > 0))
            continue;
        const double y = std::sqrt(p.edgeKeV * 1000);
        const double sigmaY = std::max(p.edgeUncertaintyKeV * 1000 / (2 * y), 1e-9);
        const double w = 1 / (sigmaY * sigmaY);
        s += w;
        sx += w * p.z;
        sy += w * y;
        sxx += w * p.z * p.z;
        sxy += w * p.z * y;
    }
    const double det = s * sxx - sx * sx;
    if (!(det > 1e-12 * s * sxx))
        return std::nullopt; // fewer than two atomic numbers
    const double c1 = (s * sxy - sx * sy) / det, c0 = (sxx * sy - sx * sxy) / det;
    double chiSquare = 0;
    std::size_t n = 0;
    for (const MoseleyPoint& p : points) {
        if (!(p.edgeKeV > 0))
            continue;
        const double y = std::sqrt(p.edgeKeV * 1000);
        const double sigmaY = std::max(p.edgeUncertaintyKeV * 1000 / (2 * y), 1e-9);
        chiSquare += std::pow((y - c0 - c1 * p.z) / sigmaY, 2);
        ++n;
    }
    MoseleyFit fit;
    fit.reducedChiSquare = n > 2 ? chiSquare / double(n - 2) : 0.0;
    // Scatter beyond the stated uncertainties widens the result's, never narrows them.
    const double scale = std::max(1.0, fit.reducedChiSquare);
    const double var1 = s / det * scale, var0 = sxx / det * scale, cov01 = -sx / det * scale;
    fit.slopeSqrtEv = c1;
    fit.slopeUncertaintySqrtEv = std::sqrt(var1);
    // sigma = -c0 / c1
    fit.screening = -c0 / c1;
    const double dc0 = -1 / c1, dc1 = c0 / (c1 * c1);
    fit.screeningUncertainty =
        std::sqrt(dc0 * dc0 * var0 + dc1 * dc1 * var1 + 2 * dc0 * dc1 * cov01);
    fit.rydbergEv = c1 * c1;
    fit.rydbergUncertaintyEv = 2 * std::abs(c1) * fit.slopeUncertaintySqrtEv;
    return fit;
}

std::optional<MoseleyPoint> moseleyPointOf(const Spectrum& filtered, const Edge& edge) {
    MoseleyPoint point{{}, 0, edge.energyKeV, edge.energyUncertaintyKeV};
    const auto named = std::ranges::find_if(kEdges(), [&](const KEdge& k) {
        return !filtered.filter.empty() && k.element == filtered.filter;
    });
    if (named != kEdges().end()) {
        point.element = std::string(named->element);
        point.z = named->z;
    } else if (edge.element) {
        point.element = std::string(edge.element->element);
        point.z = edge.element->z;
    } else {
        return std::nullopt;
    }
    return point;
}

Moseley moseleyOf(const Spectrum& open, std::span<const Spectrum> filtered,
                  std::span<const std::string> names, const Options& options) {
    Moseley m;
    std::vector<MoseleyPoint> points;
    for (std::size_t i = 0; i < filtered.size(); ++i) {
        MoseleyScan scan{i < names.size() ? names[i] : std::string(), std::nullopt};
        if (const auto edge = transmissionOf(open, filtered[i], options).edge)
            scan.point = moseleyPointOf(filtered[i], *edge);
        if (scan.point)
            points.push_back(*scan.point);
        m.scans.push_back(std::move(scan));
    }
    m.fit = fitMoseley(points);
    return m;
}

std::string moseleyText(const MoseleyFit& fit, char decimalSeparator) {
    const auto f = [&](double v, int decimals) {
        return formatFixed(v, decimals, decimalSeparator);
    };
    return "√E = a (Z − σ): a = " + f(fit.slopeSqrtEv, 3) + " ± " +
           f(fit.slopeUncertaintySqrtEv, 3) + " √eV, σ = " + f(fit.screening, 2) + " ± " +
           f(fit.screeningUncertainty, 2) + "; a² = " + f(fit.rydbergEv, 2) + " ± " +
           f(fit.rydbergUncertaintyEv, 2) + " eV (Rydberg energy " + f(rydbergEnergyEv, 3) + " eV)";
}

} // namespace kavro::analysis
