#include "analysis/PeakFit.h"

#include <algorithm>
#include <cmath>
#include <gsl/gsl_blas.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

namespace kavro::analysis::detail {

namespace {

// Area of a unit-height profile of unit FWHM.
const double gaussianArea = 0.5 * std::sqrt(std::numbers::pi / std::numbers::ln2);
constexpr double lorentzianArea = std::numbers::pi / 2.0;

// Parameters: height, centre, FWHM, background at the starting centre, slope, and for the
// pseudo-Voigt the Lorentzian share through a tanh so it stays within 0..1.
enum Param { height, centre, fwhm, background, slope, share, parameterCount };

struct Model {
    const FitWindow* window;
    Profile profile;
    double origin; // the background's reference angle
};

double lorentzShare(Profile profile, double raw) {
    switch (profile) {
    case Profile::gaussian:
        return 0.0;
    case Profile::lorentzian:
        return 1.0;
    case Profile::pseudoVoigt:
        return 0.5 * (1.0 + std::tanh(raw));
    }
    return 0.0;
}

double shape(double eta, double x, double c, double w) {
    const double u = (x - c) / w;
    const double g = std::exp(-4.0 * std::numbers::ln2 * u * u);
    const double l = 1.0 / (1.0 + 4.0 * u * u);
    return eta * l + (1.0 - eta) * g;
}

std::size_t parametersOf(Profile profile) {
    return profile == Profile::pseudoVoigt ? parameterCount : parameterCount - 1;
}

int residuals(const gsl_vector* p, void* data, gsl_vector* f) {
    const auto& m = *static_cast<const Model*>(data);
    const double eta =
        lorentzShare(m.profile, m.profile == Profile::pseudoVoigt ? gsl_vector_get(p, share) : 0.0);
    const double a = gsl_vector_get(p, height), c = gsl_vector_get(p, centre);
    const double w = std::abs(gsl_vector_get(p, fwhm));
    const double b = gsl_vector_get(p, background), s = gsl_vector_get(p, slope);
    for (std::size_t i = 0; i < m.window->angleDeg.size(); ++i) {
        const double x = m.window->angleDeg[i];
        const double model = a * shape(eta, x, c, w) + b + s * (x - m.origin);
        gsl_vector_set(f, i, model - m.window->rateCps[i]);
    }
    return GSL_SUCCESS;
}

void quietGsl() {
    // GSL aborts on an error by default; a failed fit is an ordinary outcome here.
    static std::once_flag once;
    std::call_once(once, [] { gsl_set_error_handler_off(); });
}

struct WorkspaceDeleter {
    void operator()(gsl_multifit_nlinear_workspace* w) const { gsl_multifit_nlinear_free(w); }
};
struct MatrixDeleter {
    void operator()(gsl_matrix* m) const { gsl_matrix_free(m); }
};

} // namespace

std::optional<PeakFit> fitPeak(const FitWindow& window, const FitStart& start, Profile profile) {
    quietGsl();
    const std::size_t n = window.angleDeg.size();
    const std::size_t p = parametersOf(profile);
    if (n <= p || start.fwhmDeg <= 0.0)
        return std::nullopt;

    Model model{&window, profile, start.centreDeg};
    std::vector<double> initial{start.heightCps,     start.centreDeg,      start.fwhmDeg,
                                start.backgroundCps, start.slopeCpsPerDeg, 0.0};
    std::vector<double> weights(n);
    for (std::size_t i = 0; i < n; ++i)
        weights[i] = 1.0 / (window.sigmaCps[i] * window.sigmaCps[i]);
    gsl_vector_view x0 = gsl_vector_view_array(initial.data(), p);
    gsl_vector_view wts = gsl_vector_view_array(weights.data(), n);

    gsl_multifit_nlinear_fdf fdf{};
    fdf.f = residuals;
    fdf.df = nullptr; // finite differences: cheap for a handful of parameters
    fdf.fvv = nullptr;
    fdf.n = n;
    fdf.p = p;
    fdf.params = &model;
    gsl_multifit_nlinear_parameters settings = gsl_multifit_nlinear_default_parameters();
    std::unique_ptr<gsl_multifit_nlinear_workspace, WorkspaceDeleter> work(
        gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &settings, n, p));
    if (!work || gsl_multifit_nlinear_winit(&x0.vector, &wts.vector, &fdf, work.get()))
        return std::nullopt;
    int info = 0;
    constexpr std::size_t maxIterations = 200;
    const int status = gsl_multifit_nlinear_driver(maxIterations, 1e-8, 1e-8, 0.0, nullptr, nullptr,
                                                   &info, work.get());
    if (status != GSL_SUCCESS)
        return std::nullopt;

    std::unique_ptr<gsl_matrix, MatrixDeleter> covariance(gsl_matrix_alloc(p, p));
    gsl_multifit_nlinear_covar(gsl_multifit_nlinear_jac(work.get()), 0.0, covariance.get());
    double chiSquare = 0.0;
    gsl_blas_ddot(gsl_multifit_nlinear_residual(work.get()),
                  gsl_multifit_nlinear_residual(work.get()), &chiSquare);

    const gsl_vector* best = gsl_multifit_nlinear_position(work.get());
    PeakFit fit;
    fit.profile = profile;
    fit.chiSquare = chiSquare;
    fit.reducedChiSquare = chiSquare / double(n - p);
    // Scatter beyond counting statistics widens the uncertainties, never narrows them.
    const double scale = std::sqrt(std::max(1.0, fit.reducedChiSquare));
    const auto cov = [&](Param i, Param j) {
        return gsl_matrix_get(covariance.get(), i, j) * scale * scale;
    };
    fit.heightCps = gsl_vector_get(best, height);
    fit.heightUncertaintyCps = std::sqrt(cov(height, height));
    fit.centreDeg = gsl_vector_get(best, centre);
    fit.centreUncertaintyDeg = std::sqrt(cov(centre, centre));
    fit.fwhmDeg = std::abs(gsl_vector_get(best, fwhm));
    const double eta =
        lorentzShare(profile, profile == Profile::pseudoVoigt ? gsl_vector_get(best, share) : 0);
    const double unitArea = eta * lorentzianArea + (1.0 - eta) * gaussianArea;
    fit.areaCpsDeg = unitArea * fit.heightCps * fit.fwhmDeg;
    fit.areaUncertaintyCpsDeg =
        unitArea * std::sqrt(fit.fwhmDeg * fit.fwhmDeg * cov(height, height) +
                             fit.heightCps * fit.heightCps * cov(fwhm, fwhm) +
                             2.0 * fit.heightCps * fit.fwhmDeg * cov(height, fwhm));
    for (double v : {fit.heightCps, fit.centreDeg, fit.fwhmDeg, fit.centreUncertaintyDeg,
                     fit.areaUncertaintyCpsDeg, fit.reducedChiSquare})
        if (!std::isfinite(v))
            return std::nullopt;
    return fit;
}

std::optional<PeakFit> fitBestProfile(const FitWindow& window, const FitStart& start) {
    std::optional<PeakFit> best = fitPeak(window, start, Profile::gaussian);
    const auto better = [](const std::optional<PeakFit>& a, const std::optional<PeakFit>& b) {
        return a && (!b || a->reducedChiSquare < b->reducedChiSquare);
    };
    if (auto lorentz = fitPeak(window, start, Profile::lorentzian); better(lorentz, best))
        best = lorentz;
    // One more parameter earns its place only by a clear drop of chi-square (3 sigma).
    constexpr double clearDrop = 9.0;
    if (auto voigt = fitPeak(window, start, Profile::pseudoVoigt);
        voigt && best && voigt->chiSquare < best->chiSquare - clearDrop)
        best = voigt;
    return best;
}

} // namespace kavro::analysis::detail
