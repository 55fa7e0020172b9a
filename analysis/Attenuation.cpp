/*
 * Fits an exponential fall of counting rate against filter thickness and turns the result into
 * attenuation figures and a line of text. fitAttenuation checks the rows, takes start values from
 * a straight line through ln R and hands them to the iterative counting fit, first without and
 * then, given enough thicknesses, with a constant background. The fit that is kept yields mu and
 * the half-value thickness and, where a density or a tube line is known, the figures to compare
 * with the table. attenuationText works from the finished AttenuationFit alone.
 */
#include "analysis/Attenuation.h"

#include "analysis/CountingFit.h"
#include "analysis/Evaluation.h"
#include "analysis/MassAttenuation.h"
#include "core/NumberText.h"
#include "core/Uncertainty.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace kavro::analysis {

namespace {

// A background term must lower the deviance by more than this (about 2 sigma) to be kept.
constexpr double backgroundGain = 4.0;

struct LineAtArm {
    std::string name;
    double energyKeV;
};

// The tube's line the arm stands at, within the width of a line, in orders 1 to 3.
std::optional<LineAtArm> lineAtArm(const AttenuationOptions& o) {
    if (!o.armAngleDeg)
        return std::nullopt;
    for (const CharacteristicLine& line : linesOf(o.anode)) {
        if (line.name != "Kα" && line.name != "Kβ1")
            continue;
        for (int order = 1; order <= 3; ++order) {
            const auto angle = armAngleOfWavelengthDeg(line.wavelengthPm, o.spacingPm, order);
            // The first match wins, so a line listed earlier, and within a line the lower order,
            // takes precedence. An order without an angle is passed over.
            if (angle && std::abs(*angle - *o.armAngleDeg) <= 0.5)
                return LineAtArm{std::string(line.anode) + " " + std::string(line.name),
                                 energyKeV(line.wavelengthPm)};
        }
    }
    return std::nullopt;
}

// The one element used as a filter in the series. Rows marked "none" don't count as a second
// setting, because they supply the point at thickness 0.
std::string filterElement(std::span<const ScalarRow> rows) {
    std::set<std::string> elements;
    for (const ScalarRow& row : rows)
        if (row.filter != "none")
            elements.insert(row.filter);
    // The check runs only once two elements are known; a series of one element plus unfiltered
    // rows must get past here.
    if (elements.size() > 1)
        detail::requireOneSetting(rows, &ScalarRow::filter, "filter");
    if (elements.empty())
        throw NotAMeasurement("no row has a filter: choose the filter in the rows' Filter column");
    return *elements.begin();
}

} // namespace

AttenuationFit fitAttenuation(std::span<const ScalarRow> rows, const AttenuationOptions& options) {
    detail::requireOneSetting(rows, &ScalarRow::radiator, "radiator");
    detail::requireOneSetting(rows, &ScalarRow::detectorPos, "detector position");
    AttenuationFit fit;
    fit.element = filterElement(rows);
    std::vector<ScalarRow> measured(rows.begin(), rows.end());
    for (ScalarRow& row : measured) {
        // An unfiltered row may carry any leftover thickness, even a negative one, so it is set to
        // 0 before the sign check.
        if (row.filter == "none")
            row.filterThicknessMm = 0.0;
        if (row.filterThicknessMm < 0)
            throw NotAMeasurement("a filter thickness of " +
                                  formatFixed(row.filterThicknessMm, 3, '.') +
                                  " mm is no measurement");
    }
    // Two parameters need at least three rows, since fitCountingRates returns nothing without a
    // spare degree of freedom.
    if (measured.size() < 3)
        throw NotAMeasurement("the fit needs at least 3 rows; the table has " +
                              std::to_string(measured.size()));
    // Uses the adjusted copy, so that unfiltered rows count together as the thickness 0.
    detail::requireDistinct(measured, &ScalarRow::filterThicknessMm, 2, "filter thicknesses");

    std::vector<double> x, y;
    for (const ScalarRow& row : measured) {
        x.push_back(row.filterThicknessMm);
        y.push_back(row.rateCps);
    }
    const std::vector<double> times = detail::countTimes(x.size(), options);
    // CountingData holds spans, so x, y and times must stay alive and unchanged until both fits
    // are done.
    const detail::CountingData data{x, y, times};

    // Start from the straight line through ln R against x.
    std::vector<double> lx, ly, lv;
    // A rate of zero has no logarithm. Such rows are left out of the start line but still take
    // part in the fits below.
    for (std::size_t i = 0; i < x.size(); ++i)
        if (y[i] > 0) {
            lx.push_back(x[i]);
            ly.push_back(std::log(y[i]));
            // var(ln R) = var(R) / R^2, which goes as 1/R: 100 cps gets 0.01 and 10 cps gets 0.1,
            // a tenth of the weight.
            lv.push_back(1 / y[i]);
        }
    const auto start = detail::fitLine(lx, ly, lv);
    // fitLine centres its line on x0, so ln R at zero thickness is a - b x0. With a = 5, b = -40
    // and x0 = 0.02 that is 5.8, or about 330 cps.
    const double r0 =
        start ? std::exp(start->a - start->b * start->x0) : *std::ranges::max_element(y);
    // A line that doesn't fall gives no usable start. The inverse of the last row's thickness
    // stands in, with a floor of 0.001 mm against division by zero.
    const double mu0 = start && start->b < 0 ? -start->b : 1.0 / std::max(x.back(), 1e-3);

    const detail::RateModel pure = [](double t, std::span<const double> p) {
        return p[0] * std::exp(-p[1] * t);
    };
    const detail::RateModel withBackground = [](double t, std::span<const double> p) {
        return p[0] * std::exp(-p[1] * t) + p[2];
    };
    auto best = detail::fitCountingRates(data, pure, {r0, mu0});
    std::set<double> thicknesses(x.begin(), x.end());
    // Three parameters need four different thicknesses; repeated rows at the same thickness can't
    // tell a background from a slower fall.
    if (best && thicknesses.size() >= 4) {
        const double b0 = std::max(*std::ranges::min_element(y) / 2, 0.1);
        const auto background = detail::fitCountingRates(data, withBackground, {r0, mu0, b0});
        // Without counting times the background fit's own scatter is the unit of chi^2.
        const double unit = !background || !times.empty()
                                ? 1.0
                                : background->chiSquare / background->degreesOfFreedom;
        if (background && background->parameters[2] > 0 &&
            (best->chiSquare - background->chiSquare) / unit > backgroundGain) {
            best = background;
            fit.backgroundCps = background->parameters[2];
        }
    }
    // The fit doesn't restrict the sign of mu. The negated comparison also turns away a mu that is
    // not a number.
    if (!best || !(best->parameters[1] > 0))
        throw NotAMeasurement("the rows do not fall off with the thickness: no attenuation to fit");

    fit.unfilteredRateCps = best->parameters[0];
    fit.unfilteredRateUncertaintyCps = best->uncertainty(0);
    fit.muPerMm = best->parameters[1];
    fit.muUncertaintyPerMm = best->uncertainty(1);
    fit.halfValueMm = std::numbers::ln2 / fit.muPerMm;
    // ln 2 / mu has the same relative uncertainty as mu: 43.5 ± 0.8 gives 0.0159 ± 0.0003 mm.
    fit.halfValueUncertaintyMm = fit.halfValueMm * fit.muUncertaintyPerMm / fit.muPerMm;
    if (const auto density = densityGPerCm3(fit.element)) {
        // mu [1/mm] * 10 = mu [1/cm]
        fit.massAttenuationCm2PerG = fit.muPerMm * 10 / *density;
        fit.massAttenuationUncertaintyCm2PerG = fit.muUncertaintyPerMm * 10 / *density;
    }
    if (const auto line = lineAtArm(options)) {
        fit.lineName = line->name;
        fit.lineEnergyKeV = line->energyKeV;
        fit.tabulatedCm2PerG = tabulatedMassAttenuationCm2PerG(fit.element, line->energyKeV);
    }
    return fit;
}

// The mass attenuation and the tabulated value are appended independently, each only when it is
// set.
std::string attenuationText(const AttenuationFit& fit, char decimalSeparator) {
    const auto u = [&](double value, std::optional<double> uncertainty, int fallback) {
        return withUncertainty(value, uncertainty, fallback, decimalSeparator);
    };
    std::string text = fit.element + " filter: μ = " + u(fit.muPerMm, fit.muUncertaintyPerMm, 3) +
                       " /mm, half-value thickness " +
                       u(fit.halfValueMm, fit.halfValueUncertaintyMm, 4) + " mm";
    if (fit.massAttenuationCm2PerG)
        text +=
            ", μ/ρ = " + u(*fit.massAttenuationCm2PerG, fit.massAttenuationUncertaintyCm2PerG, 1) +
            " cm²/g";
    if (fit.tabulatedCm2PerG)
        text += " (tabulated at " + fit.lineName + ": " +
                formatFixed(*fit.tabulatedCm2PerG, 1, decimalSeparator) + " cm²/g)";
    return text;
}

} // namespace kavro::analysis
