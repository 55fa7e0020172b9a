/*
 * Reads the table's rows as numbers, picks one of three fits by the variable's index and turns the
 * fitted model into a curve to draw, a result line and the fit's own figures. The result starts
 * out empty and is returned so for an empty table or a variable without a fit. Where the rows are
 * refused, the thrown reason becomes the result line, so the caller needs no handler for it.
 */
#include "analysis/ScalarChartFit.h"

#include "analysis/Evaluation.h"

#include <algorithm>
#include <cmath>

namespace kavro::analysis {

namespace {

// Tied to the order of independentVariables; scalarRowsOf reads the same quantities one cell
// further on, at 1, 5 and 6.
constexpr std::size_t hvVariable = 0, thicknessVariable = 4, currentVariable = 5;
constexpr int curvePoints = 100;

template <class F> std::vector<std::pair<double, double>> sampled(double from, double to, F f) {
    std::vector<std::pair<double, double>> curve;
    // Both ends are sampled, which makes 101 points: from 0 to 2 mm they lie 0.02 mm apart.
    for (int i = 0; i <= curvePoints; ++i) {
        const double x = from + (to - from) * i / curvePoints;
        curve.emplace_back(x, f(x));
    }
    return curve;
}

// Needs at least one row, since both iterators are dereferenced; it is called only after a fit has
// accepted the rows.
std::pair<double, double> spanOf(const std::vector<ScalarRow>& rows, double ScalarRow::*value) {
    const auto [low, high] = std::ranges::minmax_element(rows, {}, value);
    return {(*low).*value, (*high).*value};
}

} // namespace

ScalarChartFit scalarChartFit(const ScalarTable& table, std::size_t variable,
                              std::optional<double> countTimeS, char decimalSeparator) {
    ScalarChartFit shown;
    if (table.empty() ||
        (variable != hvVariable && variable != thicknessVariable && variable != currentVariable))
        return shown;
    try {
        const std::vector<ScalarRow> rows = scalarRowsOf(table, decimalSeparator);
        AttenuationOptions options;
        options.countTimeS = countTimeS;
        if (variable == hvVariable) {
            const PlateauFit fit = fitPlateau(rows, options);
            shown.curve = {{fit.plateauStartV, fit.plateauStartRateCps},
                           {fit.plateauEndV, fit.plateauEndRateCps}};
            // Puts the marker on the drawn line: from 100 cps at 440 V to 118 cps at 620 V the
            // slope is 0.1 cps per volt, so 500 V gets 106 cps.
            const double slope = (fit.plateauEndRateCps - fit.plateauStartRateCps) /
                                 (fit.plateauEndV - fit.plateauStartV);
            shown.marker = {fit.workingV,
                            fit.plateauStartRateCps + slope * (fit.workingV - fit.plateauStartV)};
            shown.marked = true;
            shown.text = plateauText(fit, decimalSeparator);
            shown.result = fit;
        } else if (variable == thicknessVariable) {
            const AttenuationFit fit = fitAttenuation(rows, options);
            const auto [from, to] = spanOf(rows, &ScalarRow::filterThicknessMm);
            // Starts at zero thickness even when the thinnest filter measured is thicker.
            shown.curve = sampled(std::min(from, 0.0), to, [&](double x) {
                return fit.unfilteredRateCps * std::exp(-fit.muPerMm * x) +
                       fit.backgroundCps.value_or(0);
            });
            shown.text = attenuationText(fit, decimalSeparator);
            shown.result = fit;
        } else {
            const DeadTimeFit fit = fitDeadTime(rows, options);
            const auto [from, to] = spanOf(rows, &ScalarRow::tubeCurrentUa);
            const DeadTimeModelFit& m = fit.nonParalysable;
            shown.curve = sampled(0.0, std::max(to, from), [&](double current) {
                // The true rate n grows in proportion to the current and the counter loses part of
                // it: 5000 cps with 100 µs dead time are drawn as 5000 / 1.5 = 3333 cps.
                const double n = m.cpsPerUa * current;
                return n / (1 + n * m.deadTimeUs * 1e-6);
            });
            shown.text = deadTimeText(fit, decimalSeparator);
            shown.result = fit;
        }
    } catch (const NotAMeasurement& refusal) {
        // Drops whatever was filled in before the throw, so a refusal never stands beside a curve.
        shown = ScalarChartFit{};
        shown.text = std::string("No fit: ") + refusal.what();
    }
    return shown;
}

} // namespace kavro::analysis
