#include "analysis/EdgeFit.h"

#include <algorithm>
#include <cmath>
#include <gsl/gsl_blas.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <memory>
#include <mutex>
#include <vector>

namespace kavro::analysis::detail {

namespace {

// Beyond the edge (towards smaller angles, higher energies) the absorption -ln T stands
// `height` higher. The instrument's resolution mixes the transmissions of both sides, a
// share S = erfc((x - x0) / w) / 2 of the absorbing side's, so
// -ln T = level + slope (x - x0) - ln(1 - S + S exp(-height)),
// whose x0 is the edge itself, not the point where -ln T has risen half way.
enum Param { level, slope, height, edge, logWidth, parameterCount };

// The smoothing is at least half the readings' spacing wide: a sharper step would leave the
// edge anywhere between two readings. A width held at that bound drops out of the
// covariance (its column is rank deficient), so the edge keeps a meaningful uncertainty.
const double leastLogWidth = std::log(0.5);
constexpr double rankTolerance = 1e-10;

struct Data {
    std::span<const double> x, y;
    double widthScaleDeg;
};

double widthOf(const gsl_vector* p, double scaleDeg) {
    return scaleDeg * std::exp(std::clamp(gsl_vector_get(p, logWidth), leastLogWidth, 3.0));
}

double stepModel(const gsl_vector* p, double x, double scaleDeg) {
    const double x0 = gsl_vector_get(p, edge);
    const double w = widthOf(p, scaleDeg);
    const double share = 0.5 * std::erfc((x - x0) / w);
    return gsl_vector_get(p, level) + gsl_vector_get(p, slope) * (x - x0) -
           std::log(1 - share + share * std::exp(-gsl_vector_get(p, height)));
}

int residuals(const gsl_vector* p, void* params, gsl_vector* f) {
    const auto& d = *static_cast<const Data*>(params);
    for (std::size_t i = 0; i < d.x.size(); ++i)
        gsl_vector_set(f, i, stepModel(p, d.x[i], d.widthScaleDeg) - d.y[i]);
    return GSL_SUCCESS;
}

struct WorkspaceDeleter {
    void operator()(gsl_multifit_nlinear_workspace* w) const { gsl_multifit_nlinear_free(w); }
};
struct MatrixDeleter {
    void operator()(gsl_matrix* m) const { gsl_matrix_free(m); }
};

} // namespace

std::optional<StepFit> fitAbsorptionStep(std::span<const double> angleDeg,
                                         std::span<const double> absorption,
                                         std::span<const double> sigma, double startEdgeDeg,
                                         double widthDeg) {
    static std::once_flag once;
    std::call_once(once, [] { gsl_set_error_handler_off(); });
    const std::size_t n = angleDeg.size();
    if (n <= parameterCount + 2 || absorption.size() != n || sigma.size() != n)
        return std::nullopt;

    // Start from the levels on either side of the rough edge.
    double above = 0, below = 0, weightAbove = 0, weightBelow = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double w = 1.0 / (sigma[i] * sigma[i]);
        (angleDeg[i] < startEdgeDeg ? above : below) += w * absorption[i];
        (angleDeg[i] < startEdgeDeg ? weightAbove : weightBelow) += w;
    }
    if (!(weightAbove > 0) || !(weightBelow > 0))
        return std::nullopt;
    std::vector<double> start{below / weightBelow, 0.0, above / weightAbove - below / weightBelow,
                              startEdgeDeg, 0.0};
    std::vector<double> weights(n);
    for (std::size_t i = 0; i < n; ++i)
        weights[i] = 1.0 / (sigma[i] * sigma[i]);

    Data data{angleDeg, absorption, widthDeg};

    gsl_multifit_nlinear_fdf fdf{};
    fdf.f = residuals;
    fdf.n = n;
    fdf.p = parameterCount;
    fdf.params = &data;
    gsl_multifit_nlinear_parameters settings = gsl_multifit_nlinear_default_parameters();
    std::unique_ptr<gsl_multifit_nlinear_workspace, WorkspaceDeleter> work(
        gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &settings, n, parameterCount));
    gsl_vector_view x0 = gsl_vector_view_array(start.data(), parameterCount);
    gsl_vector_view wts = gsl_vector_view_array(weights.data(), n);
    if (!work || gsl_multifit_nlinear_winit(&x0.vector, &wts.vector, &fdf, work.get()))
        return std::nullopt;
    int info = 0;
    // No further progress is where noisy data leave the minimiser: as good as converged.
    const int status =
        gsl_multifit_nlinear_driver(200, 1e-8, 1e-8, 0.0, nullptr, nullptr, &info, work.get());
    if (status != GSL_SUCCESS && status != GSL_ENOPROG)
        return std::nullopt;

    std::unique_ptr<gsl_matrix, MatrixDeleter> covariance(
        gsl_matrix_alloc(parameterCount, parameterCount));
    gsl_multifit_nlinear_covar(gsl_multifit_nlinear_jac(work.get()), rankTolerance,
                               covariance.get());
    double chiSquare = 0.0;
    gsl_blas_ddot(gsl_multifit_nlinear_residual(work.get()),
                  gsl_multifit_nlinear_residual(work.get()), &chiSquare);
    const gsl_vector* best = gsl_multifit_nlinear_position(work.get());

    StepFit fit;
    fit.reducedChiSquare = chiSquare / double(n - parameterCount);
    // Scatter beyond counting statistics widens the uncertainties, never narrows them.
    const double scale = std::max(1.0, fit.reducedChiSquare);
    fit.edgeDeg = gsl_vector_get(best, edge);
    fit.edgeUncertaintyDeg = std::sqrt(gsl_matrix_get(covariance.get(), edge, edge) * scale);
    fit.stepHeight = gsl_vector_get(best, height);
    fit.stepHeightUncertainty = std::sqrt(gsl_matrix_get(covariance.get(), height, height) * scale);
    for (double v : {fit.edgeDeg, fit.edgeUncertaintyDeg, fit.stepHeight, fit.stepHeightUncertainty,
                     fit.reducedChiSquare})
        if (!std::isfinite(v))
            return std::nullopt;
    if (!(fit.stepHeight > 0) || fit.edgeDeg < angleDeg.front() || fit.edgeDeg > angleDeg.back())
        return std::nullopt;
    return fit;
}

} // namespace kavro::analysis::detail
