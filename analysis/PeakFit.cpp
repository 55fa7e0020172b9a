#include "analysis/PeakFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>

namespace kavro::analysis::detail {

namespace {

// Area of a unit-height profile of unit FWHM.
const double gaussianArea = 0.5 * std::sqrt(std::numbers::pi / std::numbers::ln2);
constexpr double lorentzianArea = std::numbers::pi / 2.0;
// Akaike's weights: a difference above 10 leaves the worse model essentially no support.
constexpr double clearEvidence = 10.0;
// A rate's expected counts never fall below this in the likelihood, so a background fitted
// to zero keeps it finite.
constexpr double leastExpectedCounts = 1e-6;

// Parameters: height, centre, background at the starting centre, slope, FWHM (unless it is
// held at the instrument's), and for the pseudo-Voigt the Lorentzian share through a tanh
// so it stays within 0..1.
enum Param { height, centre, background, slope, fwhm, share, parameterCount };
using Parameters = std::array<double, parameterCount>;

struct Model {
    const FitWindow* window;
    Profile profile;
    std::optional<TiedLine> tied;
    double origin; // the background's reference angle
    std::size_t parameters;
    double heldFwhmDeg; // the width where it is not fitted
    bool step;          // a smoothed step of the background (a rise of height over fwhm) instead
    // The deviances of the last residuals' parameters: the Jacobian is asked for at the same
    // point and needs them again.
    mutable Parameters devianceAt{};
    mutable std::vector<double> deviances{};
};

double lorentzShare(const Model& m, const Parameters& p) {
    switch (m.profile) {
    case Profile::gaussian:
        return 0.0;
    case Profile::lorentzian:
        return 1.0;
    case Profile::pseudoVoigt:
        return 0.5 * (1.0 + std::tanh(p[share]));
    }
    return 0.0;
}

// A unit-height profile of FWHM w at x and its derivatives by its centre, width and
// Lorentzian share.
struct Shape {
    double value, byCentre, byWidth, byShare;
};
Shape shape(double eta, double x, double c, double w) {
    const double u = (x - c) / w;
    const double g = std::exp(-4.0 * std::numbers::ln2 * u * u);
    const double l = 1.0 / (1.0 + 4.0 * u * u);
    const double byU = eta * (-8.0 * u * l * l) + (1.0 - eta) * (-8.0 * std::numbers::ln2 * u * g);
    return {eta * l + (1.0 - eta) * g, -byU / w, -byU * u / w, l - g};
}

// The model's rate at x; with `gradient`, also its derivatives by each parameter, which the
// fit's Jacobian needs (far cheaper than differences of the likelihood).
double modelRate(const Model& m, const Parameters& p, double x, Parameters* gradient = nullptr) {
    const double eta = lorentzShare(m, p), w = std::abs(p[fwhm]);
    const double widthSign = p[fwhm] < 0 ? -1.0 : 1.0;
    const double line = p[background] + p[slope] * (x - m.origin);
    if (m.step) {
        const double z = 2.0 * std::sqrt(std::numbers::ln2) * (x - p[centre]) / w;
        const double level = 0.5 * (1.0 + std::erf(z));
        if (gradient) {
            const double byZ = p[height] * std::exp(-z * z) / std::sqrt(std::numbers::pi);
            *gradient = {level,
                         -byZ * 2.0 * std::sqrt(std::numbers::ln2) / w,
                         1.0,
                         x - m.origin,
                         -byZ * z / w * widthSign,
                         0.0};
        }
        return p[height] * level + line;
    }
    const Shape first = shape(eta, x, p[centre], w);
    double rate = p[height] * first.value + line;
    Shape second{};
    double tiedCentre = 0.0, tiedSlope = 0.0, ratio = 0.0;
    if (m.tied) {
        ratio = m.tied->intensityRatio;
        tiedCentre = tiedCentreDeg(p[centre], *m.tied);
        second = shape(eta, x, tiedCentre, w);
        rate += ratio * p[height] * second.value;
    }
    if (gradient) {
        if (m.tied) {
            // d(2 asin(k sin(c/2))) / dc = k cos(c/2) / cos(c'/2), in degrees alike.
            constexpr double halfRadian = std::numbers::pi / 360.0;
            tiedSlope = m.tied->wavelengthRatio * std::cos(p[centre] * halfRadian) /
                        std::cos(tiedCentre * halfRadian);
        }
        const double shareSlope = m.profile == Profile::pseudoVoigt
                                      ? 0.5 * (1.0 - std::pow(std::tanh(p[share]), 2))
                                      : 0.0;
        *gradient = {first.value + ratio * second.value,
                     p[height] * (first.byCentre + ratio * second.byCentre * tiedSlope),
                     1.0,
                     x - m.origin,
                     p[height] * (first.byWidth + ratio * second.byWidth) * widthSign,
                     p[height] * shareSlope * (first.byShare + ratio * second.byShare)};
    }
    return rate;
}

Parameters parametersOf(const Model& m, const gsl_vector* v) {
    Parameters p{};
    p[fwhm] = m.heldFwhmDeg;
    for (std::size_t i = 0; i < m.parameters; ++i)
        p[i] = gsl_vector_get(v, i);
    return p;
}

double expectedCounts(double rate, double exposure) {
    return std::max(rate * exposure, leastExpectedCounts);
}

// The signed square root of each reading's Poisson deviance: their squares sum to
// -2 ln of the likelihood ratio, which a least-squares driver then minimises.
int devianceResiduals(const gsl_vector* v, void* data, gsl_vector* f) {
    const auto& m = *static_cast<const Model*>(data);
    const Parameters p = parametersOf(m, v);
    for (std::size_t i = 0; i < m.window->angleDeg.size(); ++i) {
        const double exposure = m.window->exposureS[i];
        const double mu = expectedCounts(modelRate(m, p, m.window->angleDeg[i]), exposure);
        const double y = std::max(m.window->rateCps[i] * exposure, 0.0);
        const double d = 2.0 * (mu - y + (y > 0 ? y * std::log(y / mu) : 0.0));
        m.deviances[i] = d;
        gsl_vector_set(f, i, std::copysign(std::sqrt(std::max(d, 0.0)), mu - y));
    }
    m.devianceAt = p;
    return GSL_SUCCESS;
}

// The residuals' derivatives: d r / d mu times the counts' derivatives by each parameter.
int devianceJacobian(const gsl_vector* v, void* data, gsl_matrix* jacobian) {
    const auto& m = *static_cast<const Model*>(data);
    const Parameters p = parametersOf(m, v);
    const bool cached = p == m.devianceAt;
    Parameters gradient{};
    for (std::size_t i = 0; i < m.window->angleDeg.size(); ++i) {
        const double exposure = m.window->exposureS[i];
        const double rate = modelRate(m, p, m.window->angleDeg[i], &gradient);
        const double mu = expectedCounts(rate, exposure);
        const double y = std::max(m.window->rateCps[i] * exposure, 0.0);
        const double d =
            cached ? m.deviances[i] : 2.0 * (mu - y + (y > 0 ? y * std::log(y / mu) : 0.0));
        // r = sign(mu - y) sqrt(d); where mu meets y, r ~ (mu - y) / sqrt(y).
        const double byMu = rate * exposure < leastExpectedCounts ? 0.0
                            : d > 1e-12 ? std::abs(1.0 - y / mu) / std::sqrt(d)
                                        : 1.0 / std::sqrt(mu);
        for (std::size_t j = 0; j < m.parameters; ++j)
            gsl_matrix_set(jacobian, i, j, byMu * exposure * gradient[j]);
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
using Matrix = std::unique_ptr<gsl_matrix, MatrixDeleter>;

// The inverse of the Fisher information of the Poisson counts at the fitted means, from the
// model's derivatives: the covariance the likelihood's curvature gives.
// A held width is the slits' only to this share: readings too far apart to measure it
// cannot place a centre or an area better than that doubt allows.
constexpr double heldWidthDoubt = 0.15;

// The parameters the covariance covers: the fitted ones, and a held width with its doubt.
std::size_t coveredParameters(const Model& m) {
    return m.parameters == std::size_t(Param::fwhm) ? m.parameters + 1 : m.parameters;
}

Matrix covarianceOf(const Model& m, const Parameters& best) {
    const std::size_t n = m.window->angleDeg.size(), k = coveredParameters(m);
    Matrix jacobian(gsl_matrix_alloc(n, k));
    Parameters gradient{};
    for (std::size_t i = 0; i < n; ++i) {
        modelRate(m, best, m.window->angleDeg[i], &gradient);
        for (std::size_t j = 0; j < k; ++j)
            gsl_matrix_set(jacobian.get(), i, j, gradient[j]);
    }
    Matrix information(gsl_matrix_calloc(k, k));
    for (std::size_t i = 0; i < n; ++i) {
        const double exposure = m.window->exposureS[i];
        // Counts c = rate * exposure: var(rate) = mean counts / exposure^2.
        const double weight = exposure * exposure /
                              expectedCounts(modelRate(m, best, m.window->angleDeg[i]), exposure);
        for (std::size_t a = 0; a < k; ++a)
            for (std::size_t b = 0; b < k; ++b)
                *gsl_matrix_ptr(information.get(), a, b) += weight *
                                                            gsl_matrix_get(jacobian.get(), i, a) *
                                                            gsl_matrix_get(jacobian.get(), i, b);
    }
    if (k > m.parameters) // what is known of the held width beside the readings
        *gsl_matrix_ptr(information.get(), fwhm, fwhm) +=
            1.0 / std::pow(heldWidthDoubt * m.heldFwhmDeg, 2);
    if (gsl_linalg_cholesky_decomp1(information.get()) != GSL_SUCCESS ||
        gsl_linalg_cholesky_invert(information.get()) != GSL_SUCCESS)
        return nullptr;
    return information;
}

} // namespace

// sin(theta) scales with the wavelength in any order and on any crystal.
double tiedCentreDeg(double centreDeg, const TiedLine& tied) {
    constexpr double radiansPerDegree = std::numbers::pi / 180.0;
    const double s = std::sin(centreDeg / 2.0 * radiansPerDegree) * tied.wavelengthRatio;
    return 2.0 * std::asin(std::clamp(s, -1.0, 1.0)) / radiansPerDegree;
}

namespace {

std::optional<PeakFit> fitShape(const FitWindow& window, const FitStart& start, Profile profile,
                                std::optional<TiedLine> tied, bool step) {
    quietGsl();
    const std::size_t n = window.angleDeg.size();
    const bool held = start.widthHeld && profile != Profile::pseudoVoigt;
    const std::size_t k = profile == Profile::pseudoVoigt ? std::size_t(parameterCount)
                          : held                          ? std::size_t(Param::fwhm)
                                                          : parameterCount - 1;
    if (n <= k || start.fwhmDeg <= 0.0)
        return std::nullopt;

    Model model{&window, profile, tied, start.centreDeg, k, start.fwhmDeg, step};
    model.devianceAt.fill(std::numeric_limits<double>::quiet_NaN());
    model.deviances.resize(n);
    Parameters initial{start.heightCps,      start.centreDeg, start.backgroundCps,
                       start.slopeCpsPerDeg, start.fwhmDeg,   0.0};

    if (step) { // from the level on the left to the one on the right
        initial[background] = window.rateCps.front();
        initial[height] = window.rateCps.back() - window.rateCps.front();
        initial[slope] = 0.0;
    }
    if (tied) // the pair's summed height stood for the first line's alone
        initial[height] /= 1.0 + tied->intensityRatio;
    gsl_vector_view x0 = gsl_vector_view_array(initial.data(), k);

    gsl_multifit_nlinear_fdf fdf{};
    fdf.f = devianceResiduals;
    fdf.df = devianceJacobian;
    fdf.fvv = nullptr;
    fdf.n = n;
    fdf.p = k;
    fdf.params = &model;
    gsl_multifit_nlinear_parameters settings = gsl_multifit_nlinear_default_parameters();
    // A handful of parameters: the normal equations' Cholesky factor is the cheapest solve.
    settings.solver = gsl_multifit_nlinear_solver_cholesky;
    std::unique_ptr<gsl_multifit_nlinear_workspace, WorkspaceDeleter> work(
        gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &settings, n, k));
    if (!work || gsl_multifit_nlinear_init(&x0.vector, &fdf, work.get()))
        return std::nullopt;
    int info = 0;
    constexpr std::size_t maxIterations = 200;
    // Far below any fitted figure's uncertainty; tighter only wanders along a flat likelihood
    // (a step that a peak's readings cannot place).
    constexpr double xTolerance = 1e-6, gTolerance = 1e-6;
    const int status = gsl_multifit_nlinear_driver(maxIterations, xTolerance, gTolerance, 0.0,
                                                   nullptr, nullptr, &info, work.get());
    // Where the steps have shrunk below what the tests can tell, or the iterations ran out on
    // a flat likelihood, the position reached is still the best there is; the checks below
    // and the information criterion judge it.
    if (status != GSL_SUCCESS && status != GSL_EMAXITER && status != GSL_ENOPROG)
        return std::nullopt;

    Parameters best = parametersOf(model, gsl_multifit_nlinear_position(work.get()));
    best[fwhm] = std::abs(best[fwhm]);
    PeakFit fit;
    fit.profile = profile;
    double pearson = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double mu =
            expectedCounts(modelRate(model, best, window.angleDeg[i]), window.exposureS[i]);
        const double r = gsl_vector_get(gsl_multifit_nlinear_residual(work.get()), i);
        fit.deviance += r * r;
        pearson += std::pow(window.rateCps[i] * window.exposureS[i] - mu, 2) / mu;
    }
    const double dof = double(n - k);
    fit.reducedChiSquare = pearson / dof;
    fit.informationCriterion = fit.deviance + 2.0 * double(k);
    if (step) // only compared: a sharp step leaves its width undetermined
        return std::isfinite(fit.informationCriterion) ? std::optional(fit) : std::nullopt;
    const Matrix covariance = covarianceOf(model, best);
    if (!covariance)
        return std::nullopt;
    // Scatter clearly beyond counting statistics (the profile does not describe the peak)
    // widens the uncertainties; scatter within it leaves them as the counts give them.
    const double misfit =
        fit.reducedChiSquare > 1.0 + 3.0 * std::sqrt(2.0 / dof) ? fit.reducedChiSquare : 1.0;
    const std::size_t covered = coveredParameters(model);
    const auto cov = [&](Param i, Param j) {
        return std::size_t(i) < covered && std::size_t(j) < covered
                   ? gsl_matrix_get(covariance.get(), i, j) * misfit
                   : 0.0; // the pseudo-Voigt's share where it is not fitted
    };
    fit.fwhmDeg = best[fwhm];
    const double eta = lorentzShare(model, best);
    const double unitArea = eta * lorentzianArea + (1.0 - eta) * gaussianArea;
    const double areaUncertainty =
        unitArea *
        std::sqrt(std::max(0.0, best[fwhm] * best[fwhm] * cov(height, height) +
                                    best[height] * best[height] * cov(fwhm, fwhm) +
                                    2.0 * best[height] * best[fwhm] * cov(height, fwhm)));
    const auto line = [&](double scale, double centreDeg, double centreSlope) {
        return FittedLine{scale * best[height],
                          scale * std::sqrt(cov(height, height)),
                          centreDeg,
                          std::abs(centreSlope) * std::sqrt(cov(centre, centre)),
                          scale * unitArea * best[height] * best[fwhm],
                          scale * areaUncertainty};
    };
    fit.lines.push_back(line(1.0, best[centre], 1.0));
    if (tied) {
        const double h = 1e-6;
        const double slopeOfTied =
            (tiedCentreDeg(best[centre] + h, *tied) - tiedCentreDeg(best[centre] - h, *tied)) /
            (2.0 * h);
        fit.lines.push_back(
            line(tied->intensityRatio, tiedCentreDeg(best[centre], *tied), slopeOfTied));
        std::ranges::sort(fit.lines, {}, &FittedLine::centreDeg);
    }
    for (const FittedLine& l : fit.lines)
        for (double v : {l.heightCps, l.centreDeg, l.centreUncertaintyDeg, l.areaCpsDeg,
                         l.areaUncertaintyCpsDeg})
            if (!std::isfinite(v))
                return std::nullopt;
    if (!std::isfinite(fit.fwhmDeg) || !std::isfinite(fit.reducedChiSquare) ||
        !std::isfinite(fit.deviance))
        return std::nullopt;
    return fit;
}

} // namespace

std::optional<PeakFit> fitPeak(const FitWindow& window, const FitStart& start, Profile profile,
                               std::optional<TiedLine> tied) {
    return fitShape(window, start, profile, tied, false);
}

std::optional<double> stepInformationCriterion(const FitWindow& window, const FitStart& start) {
    // A step of the continuum is as sharp as the slits make a line at most, and a sharper one
    // leaves its width to wander: the step's width is held at half the peak's.
    FitStart sharp = start;
    sharp.fwhmDeg = start.fwhmDeg / 2;
    sharp.widthHeld = true;
    const auto fit = fitShape(window, sharp, Profile::gaussian, std::nullopt, true);
    return fit ? std::optional(fit->informationCriterion) : std::nullopt;
}

std::optional<PeakFit> fitBestProfile(const FitWindow& window, const FitStart& start,
                                      std::optional<TiedLine> tied) {
    std::optional<PeakFit> best = fitPeak(window, start, Profile::gaussian);
    const auto consider = [&](std::optional<PeakFit> other) {
        if (other &&
            (!best || other->informationCriterion < best->informationCriterion - clearEvidence))
            best = std::move(other);
    };
    // A reading or two on a line cannot tell one profile from another.
    if (start.widthHeld)
        return best;
    // A Gaussian within counting statistics (its deviance within two standard deviations of
    // its degrees of freedom) leaves another profile no room to be clearly better: the
    // others are tried only where it misses the readings.
    const auto fitsWithinCounting = [&](const PeakFit& fit) {
        const double dof = double(window.angleDeg.size() - (parameterCount - 1));
        return fit.deviance <= dof + 2.0 * std::sqrt(2.0 * dof);
    };
    if (best && fitsWithinCounting(*best)) {
        if (tied)
            consider(fitPeak(window, start, Profile::gaussian, tied));
        return best;
    }
    consider(fitPeak(window, start, Profile::lorentzian));
    consider(fitPeak(window, start, Profile::pseudoVoigt));
    if (best && best->profile != Profile::gaussian) {
        // Before the default gives way, it is tried again from where the other ended: a
        // Gaussian stuck on a poor start must not lose for that alone.
        FitStart again = start;
        again.heightCps = best->lines.front().heightCps;
        again.centreDeg = best->lines.front().centreDeg;
        again.fwhmDeg = best->fwhmDeg;
        if (auto gaussian = fitPeak(window, again, Profile::gaussian);
            gaussian &&
            gaussian->informationCriterion <= best->informationCriterion + clearEvidence)
            best = std::move(gaussian);
    }
    if (tied)
        consider(fitPeak(window, start, Profile::gaussian, tied));
    return best;
}

} // namespace kavro::analysis::detail
