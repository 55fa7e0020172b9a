/*
 * Fits the counter's dead time to rates taken at several tube currents, once for each of two
 * dead-time models. fitDeadTime checks the rows and linearises the non-paralysable formula to get
 * start values, which fitModel then refines for both models through the shared counting fit. The
 * two results are compared by chi^2, and the loss at the highest current is worked out from the
 * non-paralysable one. deadTimeText puts the finished DeadTimeFit into words.
 */
#include "analysis/CounterDeadTime.h"

#include "analysis/CountingFit.h"
#include "analysis/Evaluation.h"
#include "core/NumberText.h"
#include "core/Uncertainty.h"

#include <algorithm>
#include <cmath>

namespace kavro::analysis {

namespace {

double counted(DeadTimeModel model, double trueCps, double deadTimeUs) {
    // True rate times dead time, with µs turned into seconds. At 2000 cps and 100 µs, x = 0.2, so
    // 1667 cps are counted in the non-paralysable model and about 1637 in the paralysable one.
    const double x = trueCps * deadTimeUs * 1e-6;
    return model == DeadTimeModel::paralysable ? trueCps * std::exp(-x) : trueCps / (1 + x);
}

DeadTimeModelFit fitModel(DeadTimeModel model, const detail::CountingData& data,
                          std::vector<double> start) {
    // The parameters are p[0], the true cps per µA, and p[1], the dead time in µs; the start
    // vector and the results below rely on that order.
    const detail::RateModel rate = [model](double current, std::span<const double> p) {
        return counted(model, p[0] * current, p[1]);
    };
    const auto result = detail::fitCountingRates(data, rate, std::move(start));
    if (!result || !(result->parameters[0] > 0))
        throw NotAMeasurement("the rates do not grow with the tube current: no dead time to fit");
    // The values are matched to DeadTimeModelFit's fields by position, so reordering the fields
    // would mix them up.
    return {model,
            result->parameters[1],
            result->uncertainty(1),
            result->parameters[0],
            result->uncertainty(0),
            result->chiSquare,
            result->degreesOfFreedom};
}

} // namespace

DeadTimeFit fitDeadTime(std::span<const ScalarRow> rows, const SeriesOptions& options) {
    detail::requireOneSetting(rows, &ScalarRow::radiator, "radiator");
    detail::requireOneSetting(rows, &ScalarRow::filter, "filter");
    detail::requireOneSetting(rows, &ScalarRow::detectorPos, "detector position");
    if (rows.size() < 4)
        throw NotAMeasurement("the fit needs at least 4 rows; the table has " +
                              std::to_string(rows.size()));
    // Two currents would always fit a straight line in 1/I; a third is needed to test the shape.
    detail::requireDistinct(rows, &ScalarRow::tubeCurrentUa, 3, "tube currents");
    std::vector<double> current, rate;
    for (const ScalarRow& row : rows) {
        // The start line divides by the current, so zero must not get through; the negated test
        // also stops a value that is not a number.
        if (!(row.tubeCurrentUa > 0))
            throw NotAMeasurement("a tube current of " + formatFixed(row.tubeCurrentUa, 0, '.') +
                                  " µA gives no rate to fit");
        current.push_back(row.tubeCurrentUa);
        rate.push_back(row.rateCps);
    }
    const std::vector<double> times = detail::countTimes(rows.size(), options);
    const detail::CountingData data{current, rate, times};

    // Start from 1/m = (1/a)(1/I) + tau, a straight line in 1/I.
    std::vector<double> inverseI, inverseM, variance;
    for (std::size_t i = 0; i < current.size(); ++i)
        if (rate[i] > 0) {
            inverseI.push_back(1 / current[i]);
            inverseM.push_back(1 / rate[i]);
            variance.push_back(1 / std::pow(rate[i], 3)); // var(1/m) = var(m) / m^4
        }
    const auto line = detail::fitLine(inverseI, inverseM, variance);
    // The slope is 1/a, so it must be positive for the rate to grow with the current.
    if (!line || !(line->b > 0))
        throw NotAMeasurement("the rates do not grow with the tube current: no dead time to fit");
    const double a0 = 1 / line->b;
    // The intercept at 1/I = 0 is the dead time in seconds: 0.0001 becomes 100 µs. Scatter can
    // push it to zero or below, hence the floor of 1 µs.
    const double tau0Us = std::max((line->a - line->b * line->x0) * 1e6, 1.0);

    DeadTimeFit fit;
    fit.nonParalysable = fitModel(DeadTimeModel::nonParalysable, data, {a0, tau0Us});
    // The same start serves here, because e^(-x) and 1/(1 + x) agree to first order in x.
    fit.paralysable = fitModel(DeadTimeModel::paralysable, data, {a0, tau0Us});
    // Both models have two parameters and the same readings, so chi^2 can be compared directly. A
    // tie goes to the non-paralysable model.
    fit.better = fit.paralysable.chiSquare < fit.nonParalysable.chiSquare
                     ? DeadTimeModel::paralysable
                     : DeadTimeModel::nonParalysable;
    fit.highestCurrentUa = *std::ranges::max_element(current);
    const double n = fit.nonParalysable.cpsPerUa * fit.highestCurrentUa;
    // The share lost is x / (1 + x): a true rate of 2500 cps with 100 µs has x = 0.25 and falls 20
    // % below linear.
    fit.highestRowBelowLinearPercent =
        100 * (1 - counted(DeadTimeModel::nonParalysable, n, fit.nonParalysable.deadTimeUs) / n);
    return fit;
}

std::string deadTimeText(const DeadTimeFit& fit, char decimalSeparator) {
    const auto tau = [&](const DeadTimeModelFit& m) {
        return withUncertainty(m.deadTimeUs, m.deadTimeUncertaintyUs, 1, decimalSeparator);
    };
    return "τ = " + tau(fit.nonParalysable) +
           " µs (non-paralysable; paralysable: " + tau(fit.paralysable) + " µs); at " +
           formatFixed(fit.highestCurrentUa, 0, decimalSeparator) + " µA the rate is " +
           formatFixed(fit.highestRowBelowLinearPercent, 0, decimalSeparator) + " % below linear";
}

} // namespace kavro::analysis
