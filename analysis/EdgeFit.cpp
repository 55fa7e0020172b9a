#include "analysis/EdgeFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

namespace kavro::analysis::detail {

namespace {

// -ln T = strength (lambda / lambda_edge)^3 on each side, the absorbing side (smaller
// angles, higher energies) the stronger. The resolution mixes a share
// S = erfc((x - x0) / w) / 2 of the absorbing side's transmission into the other's, so x0
// is the edge itself, not the point where -ln T has risen half way.
enum Param { lowSide, highSide, edge, logWidth, parameterCount };
using Parameters = std::array<double, parameterCount>;

// The smoothing is at least half the readings' spacing wide: a sharper step would leave the
// edge anywhere between two readings. A width held at that bound drops out of the
// covariance (its column is rank deficient), so the edge keeps a meaningful uncertainty.
const double leastLogWidth = std::log(0.5);
constexpr double rankTolerance = 1e-10;
constexpr double leastShare = 1e-12;

struct Data {
    std::span<const double> x, open, filtered;
    double dwellRatio;
    double widthScaleDeg;
};

double halfAngleSine(double armAngleDeg) {
    return std::sin(armAngleDeg / 2.0 * std::numbers::pi / 180.0);
}

// The filtered share of a reading's counts the model expects.
double filteredShare(const Data& d, const Parameters& p, double x) {
    const double w = d.widthScaleDeg * std::exp(std::clamp(p[logWidth], leastLogWidth, 3.0));
    const double s = 0.5 * std::erfc((x - p[edge]) / w);
    // lambda ~ sin(theta) on any crystal and in any order.
    const double cube = std::pow(halfAngleSine(x) / halfAngleSine(p[edge]), 3);
    const double t = s * std::exp(-p[highSide] * cube) + (1 - s) * std::exp(-p[lowSide] * cube);
    const double rt = d.dwellRatio * t;
    return std::clamp(rt / (1 + rt), leastShare, 1 - leastShare);
}

Parameters parametersOf(const gsl_vector* v) {
    Parameters p{};
    for (std::size_t i = 0; i < parameterCount; ++i)
        p[i] = gsl_vector_get(v, i);
    return p;
}

double binomialTerm(double counts, double expected) {
    return counts > 0 ? counts * std::log(counts / expected) : 0.0;
}

// The signed square roots of each reading's binomial deviance.
int devianceResiduals(const gsl_vector* v, void* params, gsl_vector* f) {
    const auto& d = *static_cast<const Data*>(params);
    const Parameters p = parametersOf(v);
    for (std::size_t i = 0; i < d.x.size(); ++i) {
        const double n = d.open[i] + d.filtered[i];
        const double share = filteredShare(d, p, d.x[i]);
        const double deviance =
            2 * (binomialTerm(d.filtered[i], n * share) + binomialTerm(d.open[i], n * (1 - share)));
        gsl_vector_set(
            f, i, std::copysign(std::sqrt(std::max(deviance, 0.0)), n * share - d.filtered[i]));
    }
    return GSL_SUCCESS;
}

struct WorkspaceDeleter {
    void operator()(gsl_multifit_nlinear_workspace* w) const { gsl_multifit_nlinear_free(w); }
};
struct MatrixDeleter {
    void operator()(gsl_matrix* m) const { gsl_matrix_free(m); }
};
using Matrix = std::unique_ptr<gsl_matrix, MatrixDeleter>;

// The inverse of the Fisher information of the binomial shares at the fitted values, through
// the information's square root n / (p (1 - p)) times the shares' derivatives.
Matrix covarianceOf(const Data& d, const Parameters& best) {
    const std::size_t n = d.x.size();
    Matrix root(gsl_matrix_alloc(n, parameterCount));
    for (std::size_t j = 0; j < parameterCount; ++j) {
        const double h = 1e-6 * (std::abs(best[j]) + 1e-3);
        Parameters up = best, down = best;
        up[j] += h;
        down[j] -= h;
        for (std::size_t i = 0; i < n; ++i) {
            const double share = filteredShare(d, best, d.x[i]);
            const double counts = d.open[i] + d.filtered[i];
            const double derivative =
                (filteredShare(d, up, d.x[i]) - filteredShare(d, down, d.x[i])) / (2 * h);
            gsl_matrix_set(root.get(), i, j,
                           std::sqrt(counts / (share * (1 - share))) * derivative);
        }
    }
    Matrix covariance(gsl_matrix_alloc(parameterCount, parameterCount));
    gsl_multifit_nlinear_covar(root.get(), rankTolerance, covariance.get());
    return covariance;
}

} // namespace

std::optional<StepFit> fitEdgeOnCounts(std::span<const double> angleDeg,
                                       std::span<const double> openCounts,
                                       std::span<const double> filteredCounts, double dwellRatio,
                                       double startEdgeDeg, double widthDeg) {
    static std::once_flag once;
    std::call_once(once, [] { gsl_set_error_handler_off(); });
    const std::size_t n = angleDeg.size();
    if (n <= parameterCount + 2 || openCounts.size() != n || filteredCounts.size() != n ||
        !(dwellRatio > 0))
        return std::nullopt;

    // Start from each side's summed counts, half a count added so none behind the filter
    // still gives a finite start.
    std::array<double, 2> open{}, filtered{}, cube{};
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t side = angleDeg[i] < startEdgeDeg ? 1 : 0;
        open[side] += openCounts[i];
        filtered[side] += filteredCounts[i];
        cube[side] +=
            std::pow(halfAngleSine(angleDeg[i]) / halfAngleSine(startEdgeDeg), 3) * openCounts[i];
    }
    if (!(open[0] > 0) || !(open[1] > 0))
        return std::nullopt;
    Parameters start{};
    for (std::size_t side : {0u, 1u})
        start[side] = -std::log((filtered[side] + 0.5) / (dwellRatio * (open[side] + 0.5))) /
                      (cube[side] / open[side]);
    start[edge] = startEdgeDeg;
    start[logWidth] = 0.0;

    Data data{angleDeg, openCounts, filteredCounts, dwellRatio, widthDeg};
    gsl_multifit_nlinear_fdf fdf{};
    fdf.f = devianceResiduals;
    fdf.n = n;
    fdf.p = parameterCount;
    fdf.params = &data;
    gsl_multifit_nlinear_parameters settings = gsl_multifit_nlinear_default_parameters();
    std::unique_ptr<gsl_multifit_nlinear_workspace, WorkspaceDeleter> work(
        gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &settings, n, parameterCount));
    gsl_vector_view x0 = gsl_vector_view_array(start.data(), parameterCount);
    if (!work || gsl_multifit_nlinear_init(&x0.vector, &fdf, work.get()))
        return std::nullopt;
    int info = 0;
    // No further progress is where noisy data leave the minimiser: as good as converged.
    const int status =
        gsl_multifit_nlinear_driver(200, 1e-8, 1e-8, 0.0, nullptr, nullptr, &info, work.get());
    if (status != GSL_SUCCESS && status != GSL_ENOPROG && status != GSL_EMAXITER)
        return std::nullopt;

    const Parameters best = parametersOf(gsl_multifit_nlinear_position(work.get()));
    double deviance = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        deviance += std::pow(gsl_vector_get(gsl_multifit_nlinear_residual(work.get()), i), 2);
    const Matrix covariance = covarianceOf(data, best);
    StepFit fit;
    fit.reducedChiSquare = deviance / double(n - parameterCount);
    // Scatter beyond counting statistics widens the uncertainties, never narrows them.
    const double scale = std::max(1.0, fit.reducedChiSquare);
    const auto var = [&](Param a, Param b) { return gsl_matrix_get(covariance.get(), a, b); };
    fit.edgeDeg = best[edge];
    fit.edgeUncertaintyDeg = std::sqrt(var(edge, edge) * scale);
    fit.stepHeight = best[highSide] - best[lowSide];
    fit.stepHeightUncertainty =
        std::sqrt(std::max(0.0, var(highSide, highSide) + var(lowSide, lowSide) -
                                    2 * var(highSide, lowSide)) *
                  scale);
    for (double v : {fit.edgeDeg, fit.edgeUncertaintyDeg, fit.stepHeight, fit.stepHeightUncertainty,
                     fit.reducedChiSquare})
        if (!std::isfinite(v))
            return std::nullopt;
    if (!(fit.stepHeight > 0) || fit.edgeDeg < angleDeg.front() || fit.edgeDeg > angleDeg.back())
        return std::nullopt;
    return fit;
}

} // namespace kavro::analysis::detail
