#pragma once

// A least-squares fit of a few parameters to counting rates, each weighted by its Poisson
// variance as the model predicts it (rate / counting time), reweighted as the model moves.
// Internal to the evaluation of the scalar experiments and of the continuum's limit.

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace kavro::analysis::detail {

struct CountingData {
    std::span<const double> x;
    std::span<const double> rateCps;
    // Counting time of each reading; empty when unknown: then the scatter of the readings
    // about the fit sets the uncertainties instead.
    std::span<const double> countTimeS;
};

// The model's rate at x for the parameters.
using RateModel = std::function<double(double x, std::span<const double> parameters)>;

struct CountingFitResult {
    std::vector<double> parameters;
    std::vector<double> covariance; // row-major, parameters x parameters
    double chiSquare = 0.0;         // Pearson's, against the fitted rates
    int degreesOfFreedom = 0;
    double uncertainty(std::size_t i) const;
    double covarianceOf(std::size_t i, std::size_t j) const;
};

// Levenberg-Marquardt from `start`; empty when it does not converge to finite values or the
// parameters are not determined by the data. With known counting times the covariance is
// widened by chi^2/dof where the scatter exceeds counting statistics, never narrowed.
std::optional<CountingFitResult> fitCountingRates(const CountingData& data, const RateModel& model,
                                                  std::vector<double> start);

// Weighted straight line y = a + b (x - x0) through the points; the same rules.
struct LineFit {
    double x0 = 0.0, a = 0.0, b = 0.0;
    double varA = 0.0, varB = 0.0, covAB = 0.0;
    double chiSquare = 0.0;
    int degreesOfFreedom = 0;
};
std::optional<LineFit> fitLine(std::span<const double> x, std::span<const double> y,
                               std::span<const double> variance);

} // namespace kavro::analysis::detail
