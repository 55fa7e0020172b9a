/*
 * Finds the short-wavelength limit of the X-ray continuum in a scan and derives Planck's constant
 * from limits at several tube voltages. fitDuaneHuntLimit predicts the limit from the voltage,
 * checks that the scan covers it, and fits a background plus a resolution-smeared continuum edge
 * around it. duaneHunt does this for each scan and puts a weighted line through the origin in 1/U.
 * The remaining functions read a voltage out of a comment and write results as text.
 */
#include "analysis/DuaneHunt.h"

#include "analysis/CountingFit.h"
#include "core/NumberText.h"
#include "core/Uncertainty.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <set>

namespace kavro::analysis {

namespace {

// The fit reaches this far past the limit, where Kramers' shape still holds without the
// anode's and the air's absorption bending it.
constexpr double windowEndOverLimit = 1.3;
constexpr double fwhmPerSigma = 2.354820045;

// Kramers' continuum near its limit, per unit of the amplitude.
double kramers(double wavelengthPm, double limitPm) {
    const double r = wavelengthPm / limitPm;
    return r > 1 ? (r - 1) / (r * r) : 0.0;
}

struct OnsetModel {
    double spacingPm;
    double sigmaDeg;
    // Kramers' shape seen through a Gaussian resolution in 2-theta (Simpson's rule over
    // +-4 sigma).
    double operator()(double armAngleDeg, std::span<const double> p) const {
        // Must stay even, because Simpson's weights run 1, 4, 2, ..., 4, 1. With 16 steps the
        // points lie half a sigma apart.
        constexpr int steps = 16;
        const double h = 8.0 / steps;
        double sum = 0;
        for (int k = 0; k <= steps; ++k) {
            const double z = -4.0 + k * h;
            const double weight = (k == 0 || k == steps) ? 1 : (k % 2 ? 4 : 2);
            const double angle = armAngleDeg + z * sigmaDeg;
            sum +=
                weight * std::exp(-0.5 * z * z) * kramers(wavelengthPm(angle, spacingPm, 1), p[2]);
        }
        // z is counted in sigmas, so the Gaussian's norm is 1 / sqrt(2 pi) without sigma; h / 3
        // belongs to Simpson's rule.
        return p[0] + p[1] * sum * h / 3 / std::sqrt(2 * std::numbers::pi);
    }
};

std::string degrees(double value) {
    return formatFixed(value, 1, '.') + "°";
}

std::optional<detail::CountingFitResult> fitWindow(const Spectrum& s, const OnsetModel& model,
                                                   double limitPm, double endDeg) {
    std::vector<double> x, y, t;
    // Stops at the first angle past the end, so the readings must be in ascending order of angle.
    for (std::size_t i = 0; i < s.armAngleDeg.size() && s.armAngleDeg[i] <= endDeg; ++i) {
        x.push_back(s.armAngleDeg[i]);
        y.push_back(s.rateCps[i]);
        t.push_back(s.dwellS);
    }
    if (x.size() < 6)
        return std::nullopt;
    // If the limit has no angle at this spacing, the first reading's angle is used, nothing lies
    // before it and the background starts from 0.
    const auto onset = armAngleOfWavelengthDeg(limitPm, model.spacingPm, 1).value_or(x.front());
    std::vector<double> before;
    for (std::size_t i = 0; i < x.size() && x[i] < onset - 2 * model.sigmaDeg; ++i)
        before.push_back(y[i]);
    // One reading from the middle of the flat part is enough for a start value.
    const double background = before.empty() ? 0.0 : before[before.size() / 2];
    const std::size_t tail = std::min<std::size_t>(3, x.size());
    double top = 0;
    for (std::size_t i = x.size() - tail; i < x.size(); ++i)
        top += y[i] / double(tail);
    // Takes the last three readings as lying near 1.3 times the limit: 71 cps above the background
    // gives an amplitude of about 400. The floor of 1 cps keeps the start positive on a flat scan.
    const double amplitude =
        std::max(top - background, 1.0) / kramers(windowEndOverLimit * limitPm, limitPm);
    return detail::fitCountingRates({x, y, t}, model,
                                    {std::max(background, 0.01), amplitude, limitPm});
}

} // namespace

DuaneHuntLimit fitDuaneHuntLimit(const Spectrum& spectrum, double tubeVoltageKv,
                                 const Options& options) {
    if (!(tubeVoltageKv > 0))
        throw NotAMeasurement("a tube voltage of " + formatFixed(tubeVoltageKv, 1, '.') +
                              " kV gives no limit: give the voltage the tube was set to");
    if (spectrum.armAngleDeg.size() < 6 || !(spectrum.dwellS > 0))
        throw NotAMeasurement("the scan has too few readings for the continuum's limit");
    DuaneHuntLimit limit;
    limit.tubeVoltageKv = tubeVoltageKv;
    // The energy eU of an electron sets the shortest wavelength: at 30 kV about 41.3 pm.
    limit.expectedLambdaMinPm = hcOverEPmKv / tubeVoltageKv;
    const double d = options.spacingPm;
    const OnsetModel model{d, options.instrumentFwhmDeg / fwhmPerSigma};
    const auto angleOf = [&](double wavelength) {
        // A wavelength too long for the crystal has no angle; 180° then lets the window run to the
        // end of the scan.
        return armAngleOfWavelengthDeg(wavelength, d, 1).value_or(180.0);
    };
    const double expectedOnset = angleOf(limit.expectedLambdaMinPm);
    const auto startsAbove = [&] {
        // Suggests a start one degree below the expected onset, rounded down to a tenth: an onset
        // at 7.26° gives 6.2°.
        return NotAMeasurement("the scan starts above λmin: start it lower than 2θ = " +
                               degrees(std::floor((expectedOnset - 1.0) * 10) / 10));
    };
    const auto& angles = spectrum.armAngleDeg;
    // Three readings clear of the smeared edge are required, because without them the fit can't
    // tell background from continuum.
    if (std::count_if(angles.begin(), angles.end(),
                      [&](double a) { return a < expectedOnset - 2 * model.sigmaDeg; }) < 3)
        throw startsAbove();
    const double end = angleOf(windowEndOverLimit * limit.expectedLambdaMinPm);
    // Reaching 1.1 times the limit is enough to go on, though the message recommends the full
    // window up to 1.3 times.
    if (angles.back() < angleOf(1.1 * limit.expectedLambdaMinPm))
        throw NotAMeasurement("the scan ends before the continuum rises: scan past 2θ = " +
                              degrees(std::ceil(end * 10) / 10));

    auto fit = fitWindow(spectrum, model, limit.expectedLambdaMinPm, end);
    // The window again around the limit found, where the tube's voltage was not the one given.
    if (fit && fit->parameters[2] > 0)
        fit = fitWindow(spectrum, model, fit->parameters[2],
                        angleOf(windowEndOverLimit * fit->parameters[2]));
    // A negative amplitude would describe a rate that drops past the limit, which is no continuum
    // edge.
    if (!fit || !(fit->parameters[2] > 0) || !(fit->parameters[1] > 0))
        throw NotAMeasurement("no continuum's limit found in the scan");
    limit.lambdaMinPm = fit->parameters[2];
    limit.lambdaMinUncertaintyPm = fit->uncertainty(2);
    limit.onsetArmAngleDeg = angleOf(limit.lambdaMinPm);
    // The earlier check used the expected onset; a wrong voltage can still place the fitted one at
    // the very start of the scan.
    if (limit.onsetArmAngleDeg < angles.front() + model.sigmaDeg)
        throw startsAbove();
    return limit;
}

// The spectrum pointers must not be null. A scan without a usable limit throws out of the whole
// evaluation, so no partial result is returned.
DuaneHunt duaneHunt(std::span<const DuaneHuntScan> scans, const Options& options) {
    DuaneHunt result;
    std::set<double> voltages;
    double swy = 0, sww = 0;
    for (const DuaneHuntScan& scan : scans) {
        result.limits.push_back(fitDuaneHuntLimit(*scan.spectrum, scan.tubeVoltageKv, options));
        const DuaneHuntLimit& l = result.limits.back();
        voltages.insert(l.tubeVoltageKv);
        // lambda = K / U: the weighted slope through the origin in 1/U.
        const double w = 1 / std::pow(std::max(l.lambdaMinUncertaintyPm, 1e-9), 2);
        const double inverseU = 1 / l.tubeVoltageKv;
        swy += w * inverseU * l.lambdaMinPm;
        sww += w * inverseU * inverseU;
    }
    // Repeated scans at one voltage can't test the 1/U law, so the limits are returned without a
    // Planck constant.
    if (voltages.size() < 2)
        return result;
    const double k = swy / sww;
    double chiSquare = 0;
    for (const DuaneHuntLimit& l : result.limits)
        chiSquare += std::pow(
            (l.lambdaMinPm - k / l.tubeVoltageKv) / std::max(l.lambdaMinUncertaintyPm, 1e-9), 2);
    // Scatter beyond the stated uncertainties widens the result's, never narrows them.
    const double widen = std::max(1.0, chiSquare / double(result.limits.size() - 1));
    // The slope is hc/e, so h = K e / c, and 1 pm kV is 1e-9 V m. A slope of 1239.84 pm kV gives
    // 6.626e-34 J s.
    const double toJs = 1e-9 * elementaryChargeC / speedOfLightMPerS; // pm kV -> J s
    result.planckJs = k * toJs;
    result.planckUncertaintyJs = std::sqrt(widen / sww) * toJs;
    return result;
}

// Reads the number standing directly before a "kV", with or without spaces between, and moves on
// to the next "kV" if it isn't positive. "0 kV, 30,5 kV" gives 30.5.
std::optional<double> tubeVoltageFromComment(std::string_view comment) {
    for (std::size_t at = comment.find("kV"); at != std::string_view::npos;
         at = comment.find("kV", at + 2)) {
        std::size_t end = at;
        while (end > 0 && comment[end - 1] == ' ')
            --end;
        std::size_t begin = end;
        // The cast is needed because isdigit is undefined for negative char values, which bytes of
        // non-ASCII text can have.
        while (begin > 0 && (std::isdigit(static_cast<unsigned char>(comment[begin - 1])) ||
                             comment[begin - 1] == '.' || comment[begin - 1] == ','))
            --begin;
        std::string digits(comment.substr(begin, end - begin));
        std::replace(digits.begin(), digits.end(), ',', '.');
        if (const auto kv = parseNumber(digits, '.'); kv && *kv > 0)
            return kv;
    }
    return std::nullopt;
}

std::string duaneHuntLimitText(const DuaneHuntLimit& l, char separator) {
    return "λmin = " + withUncertainty(l.lambdaMinPm, l.lambdaMinUncertaintyPm, 2, separator) +
           " pm at " + formatFixed(l.tubeVoltageKv, 1, separator) +
           " kV (hc/eU: " + formatFixed(l.expectedLambdaMinPm, 2, separator) + " pm)";
}

std::string planckText(double h, double u, char separator) {
    // Both values are divided by the power of ten printed in the text, so 6.6e-34 appears as 6.6.
    constexpr double unit = 1e-34;
    return "h = (" + withUncertainty(h / unit, u / unit, 3, separator) + ")·10⁻³⁴ J s (" +
           formatFixed(planckJs / unit, 8, separator) + "·10⁻³⁴ J s)";
}

} // namespace kavro::analysis
