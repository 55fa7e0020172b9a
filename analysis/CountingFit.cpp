/*
 * Fits model rates to counting data by damped least squares, and straight lines in closed form.
 * fitCountingRates repeatedly builds weighted normal equations at the current parameters, solves
 * them for a step and keeps the step only if the Poisson deviance doesn't rise. Once the loop
 * ends, undamped equations at the last accepted parameters give chi^2 and the covariance. fitLine
 * needs no start values, so it can supply them for the iterative fit.
 */
#include "analysis/CountingFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kavro::analysis::detail {

namespace {

constexpr double leastRateCps = 1e-9; // a model rate of zero has no Poisson variance

// Solves A x = b in place for a small dense system (row-major n x n); false when singular.
bool solve(std::vector<double> a, std::vector<double>& b, std::size_t n) {
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::abs(a[r * n + c]) > std::abs(a[pivot * n + c]))
                pivot = r;
        // Written as a negated comparison so that a pivot that is not a number counts as singular
        // too.
        if (!(std::abs(a[pivot * n + c]) > 0))
            return false;
        for (std::size_t k = 0; k < n; ++k)
            std::swap(a[c * n + k], a[pivot * n + k]);
        std::swap(b[c], b[pivot]);
        // Clearing the column above the pivot as well as below leaves a diagonal matrix, so no
        // back substitution is needed.
        for (std::size_t r = 0; r < n; ++r) {
            if (r == c)
                continue;
            const double f = a[r * n + c] / a[c * n + c];
            for (std::size_t k = c; k < n; ++k)
                a[r * n + k] -= f * a[c * n + k];
            b[r] -= f * b[c];
        }
    }
    for (std::size_t c = 0; c < n; ++c)
        b[c] /= a[c * n + c];
    return true;
}

// Solves for one unit vector at a time; each solution is a column of the inverse.
std::optional<std::vector<double>> inverse(const std::vector<double>& a, std::size_t n) {
    std::vector<double> result(n * n);
    for (std::size_t c = 0; c < n; ++c) {
        std::vector<double> column(n, 0.0);
        column[c] = 1.0;
        if (!solve(a, column, n))
            return std::nullopt;
        for (std::size_t r = 0; r < n; ++r)
            result[r * n + c] = column[r];
    }
    return result;
}

// An unknown time counts as 1 s. fitCountingRates later rescales the covariance by the scatter,
// which cancels that choice.
double countTime(const CountingData& d, std::size_t i) {
    return d.countTimeS.empty() ? 1.0 : d.countTimeS[i];
}

// The Poisson deviance of the readings' counts against the model's.
double deviance(const CountingData& d, const RateModel& model, std::span<const double> p) {
    double sum = 0;
    for (std::size_t i = 0; i < d.x.size(); ++i) {
        const double f = model(d.x[i], p);
        // An infinite deviance makes the fit refuse a step into parameters where the model gives a
        // negative or undefined rate.
        if (!std::isfinite(f) || f < 0)
            return std::numeric_limits<double>::infinity();
        const double m = std::max(f, leastRateCps) * countTime(d, i);
        const double y = std::max(d.rateCps[i], 0.0) * countTime(d, i);
        // 100 counts against a model of 90 add 2 (90 - 100 + 100 ln(100/90)), about 1.07. For zero
        // counts the logarithmic term tends to 0 and 2m remains.
        sum += 2 * (m - y + (y > 0 ? y * std::log(y / m) : 0.0));
    }
    return sum;
}

struct Normal {
    std::vector<double> matrix;   // J^T W J
    std::vector<double> gradient; // J^T W (y - f)
    double chiSquare = 0;
};

Normal normalEquations(const CountingData& d, const RateModel& model, std::span<const double> p,
                       std::span<const double> steps) {
    const std::size_t k = p.size();
    Normal n{std::vector<double>(k * k, 0.0), std::vector<double>(k, 0.0), 0.0};
    std::vector<double> shifted(p.begin(), p.end()), row(k);
    for (std::size_t i = 0; i < d.x.size(); ++i) {
        const double f = std::max(model(d.x[i], p), leastRateCps);
        // The inverse of the rate's variance f / t: 50 cps over 10 s has variance 5 and weight
        // 0.2. With this weight the gradient is minus half the deviance's slope, so the steps lead
        // towards the same minimum that the deviance test checks.
        const double w = countTime(d, i) / f;
        for (std::size_t j = 0; j < k; ++j) {
            shifted[j] = p[j] + steps[j];
            const double up = model(d.x[i], shifted);
            shifted[j] = p[j] - steps[j];
            const double down = model(d.x[i], shifted);
            // Restored before the next parameter is shifted, so each derivative varies one
            // parameter alone.
            shifted[j] = p[j];
            row[j] = (up - down) / (2 * steps[j]);
        }
        const double r = d.rateCps[i] - f;
        n.chiSquare += w * r * r;
        for (std::size_t a = 0; a < k; ++a) {
            n.gradient[a] += w * row[a] * r;
            for (std::size_t b = 0; b < k; ++b)
                n.matrix[a * k + b] += w * row[a] * row[b];
        }
    }
    return n;
}

} // namespace

double CountingFitResult::uncertainty(std::size_t i) const {
    return std::sqrt(covarianceOf(i, i));
}

double CountingFitResult::covarianceOf(std::size_t i, std::size_t j) const {
    return covariance[i * parameters.size() + j];
}

std::optional<CountingFitResult> fitCountingRates(const CountingData& data, const RateModel& model,
                                                  std::vector<double> p) {
    const std::size_t k = p.size();
    // At least one degree of freedom must remain, as chi^2 is divided by it below.
    if (data.x.size() <= k)
        return std::nullopt;
    // Difference steps are a millionth of the parameter, and never below 1e-12, so a parameter at
    // 0 doesn't cause division by zero. Parameters are captured by reference, so each call follows
    // their current values.
    auto steps = [&] {
        std::vector<double> s(k);
        for (std::size_t j = 0; j < k; ++j)
            s[j] = 1e-6 * std::max(std::abs(p[j]), 1e-6);
        return s;
    };
    double lambda = 1e-3;
    double current = deviance(data, model, p);
    if (!std::isfinite(current))
        return std::nullopt;
    for (int iteration = 0; iteration < 200; ++iteration) {
        const Normal n = normalEquations(data, model, p, steps());
        std::vector<double> damped = n.matrix, delta = n.gradient;
        // Scaling the diagonal shortens the step. A small lambda gives nearly the full
        // least-squares step, a large one a short move that lowers the deviance more reliably.
        for (std::size_t j = 0; j < k; ++j)
            damped[j * k + j] *= 1 + lambda;
        if (!solve(damped, delta, k))
            return std::nullopt;
        std::vector<double> trial = p;
        for (std::size_t j = 0; j < k; ++j)
            trial[j] += delta[j];
        const double next = deviance(data, model, trial);
        // An infinite or undefined deviance fails this test, so p keeps its last good values and
        // the next round tries again with more damping.
        if (next <= current) {
            const bool converged = current - next < 1e-10 * (1 + current);
            p = std::move(trial);
            current = next;
            lambda = std::max(lambda / 10, 1e-12);
            if (converged)
                break;
        } else {
            lambda *= 10;
            if (lambda > 1e12)
                break; // no step lowers the deviance: at its minimum to machine precision
        }
    }
    // Built afresh without damping, since lambda would make the parameters look better determined
    // than they are.
    const Normal n = normalEquations(data, model, p, steps());
    auto covariance = inverse(n.matrix, k);
    if (!covariance)
        return std::nullopt;
    CountingFitResult result{p, std::move(*covariance), n.chiSquare, int(data.x.size()) - int(k)};
    const double reduced = result.chiSquare / result.degreesOfFreedom;
    // With chi^2 = 12 on 4 degrees of freedom the covariance triples and uncertainties grow by
    // 1.73. With chi^2 = 2 the factor is 0.5, applied only when the times are unknown.
    const double scale = data.countTimeS.empty() ? reduced : std::max(1.0, reduced);
    for (double& c : result.covariance)
        c *= scale;
    for (std::size_t j = 0; j < k; ++j)
        if (!std::isfinite(p[j]) || !(result.covarianceOf(j, j) >= 0))
            return std::nullopt;
    return result;
}

// The three spans must be equally long and the variances positive. Fewer than two points, or
// points that share one x, give no line.
std::optional<LineFit> fitLine(std::span<const double> x, std::span<const double> y,
                               std::span<const double> variance) {
    double s = 0, sx = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        s += 1 / variance[i];
        sx += x[i] / variance[i];
    }
    if (x.size() < 2 || !(s > 0))
        return std::nullopt;
    LineFit fit;
    fit.x0 = sx / s; // centred, so a and b are uncorrelated
    double sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double dx = x[i] - fit.x0, w = 1 / variance[i];
        sy += w * y[i];
        sxx += w * dx * dx;
        sxy += w * dx * y[i];
    }
    if (!(sxx > 0))
        return std::nullopt;
    fit.a = sy / s;
    fit.b = sxy / sxx;
    fit.varA = 1 / s;
    fit.varB = 1 / sxx;
    for (std::size_t i = 0; i < x.size(); ++i)
        fit.chiSquare += std::pow(y[i] - fit.a - fit.b * (x[i] - fit.x0), 2) / variance[i];
    // Two points leave 0 degrees of freedom, so a caller must check before dividing chi^2 by it.
    fit.degreesOfFreedom = int(x.size()) - 2;
    return fit;
}

} // namespace kavro::analysis::detail
