#include "analysis/Evaluation.h"

#include "analysis/DeadTime.h"
#include "analysis/LinePattern.h"
#include "analysis/MeasurementCheck.h"
#include "analysis/PeakFit.h"
#include "analysis/PeakSearch.h"
#include "core/CharacteristicLines.h"
#include "core/Elements.h"
#include "core/NameMatch.h"
#include "core/NumberText.h"
#include "scan/ScanExport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kavro::analysis {

namespace {

using detail::Candidate;
using detail::PeakFit;

constexpr double degreesPerRadian = 180.0 / std::numbers::pi;
// A fitted peak must stand this many of its own standard deviations high.
constexpr double heightSignificance = 5.0;
// A line is as wide as the slits make it: a fitted width beyond these shares of the
// instrument's (and the step's coarseness) is a bend or a step of the background, or noise.
constexpr double narrowestShare = 0.5, widestShare = 3.0;
// A reading holding this share of a line's net counts is the line's only one.
constexpr double loneReadingShare = 0.7;
// The arm's zero is reported as off where it stands this many uncertainties from zero.
constexpr double zeroSignificance = 3.0;

std::string anodeOf(const Spectrum& spectrum, const Options& options) {
    if (!options.anode.empty())
        return options.anode;
    return spectrum.anode.empty() ? "Cu" : spectrum.anode;
}

std::optional<detail::TiedLine> kAlphaDoublet(const std::string& anode) {
    std::optional<double> alpha1, alpha2;
    for (const CharacteristicLine& line : linesOf(anode)) {
        if (line.name == "Kα1")
            alpha1 = line.wavelengthPm;
        if (line.name == "Kα2")
            alpha2 = line.wavelengthPm;
    }
    if (!alpha1 || !alpha2)
        return std::nullopt;
    // Where the intensities are not tabulated, the 1 : 2 of the 2p1/2 and 2p3/2 levels.
    double ratio = 0.5;
    for (const KLineIntensities& r : kLineIntensityTable)
        if (r.anode == linesOf(anode).front().anode)
            ratio = r.kAlpha2PerKAlpha1;
    return detail::TiedLine{*alpha2 / *alpha1, ratio};
}

// The fit sees the peak out to 2.5 widths each side, where its tails have died away and the
// background shows, but not the next peak's readings: a wider window would ask the linear
// background to follow the continuum's bends and steps.
std::pair<std::size_t, std::size_t> fitRange(const std::vector<Candidate>& all, std::size_t k,
                                             std::size_t readings, double fwhmReadings) {
    const Candidate& c = all[k];
    const auto reach = std::max<std::size_t>(3, std::size_t(std::ceil(2.5 * fwhmReadings)));
    std::size_t first = c.top >= reach ? c.top - reach : 0;
    std::size_t last = std::min(readings - 1, c.top + reach);
    if (k > 0)
        first = std::max(first, (all[k - 1].last + c.first) / 2 + 1);
    if (k + 1 < all.size())
        last = std::min(last, (c.last + all[k + 1].first) / 2);
    return {first, last};
}

double halfMaximumWidthDeg(const Spectrum& s, const detail::PeakSearch& search,
                           const Candidate& c) {
    const double half = search.netCps[c.top] / 2.0;
    std::size_t a = c.top, b = c.top;
    while (a > c.first && search.netCps[a - 1] > half)
        --a;
    while (b < c.last && search.netCps[b + 1] > half)
        ++b;
    return std::max(s.armAngleDeg[b] - s.armAngleDeg[a], s.resolutionDeg);
}

// A line that lies on one reading alone, its neighbours holding next to none of it, stands
// anywhere within that reading's step: the fit's curvature there says far less than that, so
// its centre is given at least the spread of an even position over the step.
double loneReadingSpreadDeg(const detail::PeakSearch& search, const Candidate& c, double stepDeg) {
    double net = 0.0;
    for (std::size_t i = c.first > 0 ? c.first - 1 : 0;
         i <= std::min(c.last + 1, search.netCps.size() - 1); ++i)
        net += std::max(search.netCps[i], 0.0);
    return net > 0 && search.netCps[c.top] > loneReadingShare * net ? stepDeg / std::sqrt(12.0)
                                                                    : 0.0;
}

std::optional<PeakFit> fitCandidate(const detail::CorrectedReadings& readings,
                                    const detail::PeakSearch& search, std::size_t k,
                                    const Options& options,
                                    const std::optional<detail::TiedLine>& doublet) {
    const Spectrum& s = readings.spectrum;
    const Candidate& c = search.candidates[k];
    const double width = halfMaximumWidthDeg(s, search, c);
    const auto [first, last] =
        fitRange(search.candidates, k, s.armAngleDeg.size(), width / s.resolutionDeg);
    const std::size_t count = last - first + 1;
    const detail::FitWindow window{
        std::span(s.armAngleDeg).subspan(first, count),
        std::span(s.rateCps).subspan(first, count),
        std::span(readings.exposureS).subspan(first, count),
    };
    const double spanDeg = s.armAngleDeg[last] - s.armAngleDeg[first];
    const double slope =
        spanDeg > 0 ? (search.backgroundCps[last] - search.backgroundCps[first]) / spanDeg : 0.0;
    // Readings further apart than half a line's width cannot measure it where the peak has
    // fewer than three above its half maximum: it is the slits'.
    const bool widthHeld =
        2.0 * s.resolutionDeg > options.instrumentFwhmDeg && width < 1.5 * s.resolutionDeg;
    const detail::FitStart start{search.netCps[c.top],
                                 s.armAngleDeg[c.top],
                                 widthHeld ? options.instrumentFwhmDeg : width,
                                 search.backgroundCps[c.top],
                                 slope,
                                 widthHeld};
    // The doublet is tried only where the instrument separates its lines.
    const bool separated =
        doublet && detail::tiedCentreDeg(start.centreDeg, *doublet) - start.centreDeg >=
                       options.instrumentFwhmDeg;
    std::optional<PeakFit> fit =
        detail::fitBestProfile(window, start, separated ? doublet : std::nullopt);
    if (!fit)
        return std::nullopt;
    const auto strongest = std::ranges::max_element(fit->lines, {}, &detail::FittedLine::heightCps);
    const double narrowest =
        narrowestShare * std::min(options.instrumentFwhmDeg, s.resolutionDeg * 2);
    const double widest = widestShare * options.instrumentFwhmDeg + s.resolutionDeg;
    // What the fit made of noise, a lone reading or a step of the background is no peak.
    // Where a line covers a reading or two its height trades against its centre, so the
    // height's spread says little; the search has judged its counts against the background.
    if ((!widthHeld &&
         strongest->heightCps < heightSignificance * strongest->heightUncertaintyCps) ||
        fit->fwhmDeg < narrowest || fit->fwhmDeg > widest ||
        fit->fwhmDeg > spanDeg + s.resolutionDeg)
        return std::nullopt;
    // A step of the continuum that a peak's profile fits no better than a step itself.
    if (const auto step = detail::stepInformationCriterion(window, start);
        step && *step <= fit->informationCriterion)
        return std::nullopt;
    for (const detail::FittedLine& line : fit->lines)
        if (line.centreDeg < s.armAngleDeg.front() || line.centreDeg > s.armAngleDeg.back() ||
            line.centreDeg < window.angleDeg.front() - fit->fwhmDeg / 2 ||
            line.centreDeg > window.angleDeg.back() + fit->fwhmDeg / 2)
            return std::nullopt;
    if (widthHeld)
        for (detail::FittedLine& line : fit->lines)
            line.centreUncertaintyDeg = std::max(line.centreUncertaintyDeg,
                                                 loneReadingSpreadDeg(search, c, s.resolutionDeg));
    return fit;
}

Peak peakOf(const Spectrum& s, const PeakFit& fit, const detail::FittedLine& line) {
    Peak p;
    p.centreDeg = line.centreDeg;
    p.centreUncertaintyDeg = line.centreUncertaintyDeg;
    p.fwhmDeg = fit.fwhmDeg;
    p.heightCps = line.heightCps;
    // Summing the readings' counts over a peak integrates rate times dwell per step.
    const double countsPerCpsDeg = s.dwellS / s.resolutionDeg;
    p.netAreaCounts = line.areaCpsDeg * countsPerCpsDeg;
    p.netAreaUncertaintyCounts = line.areaUncertaintyCpsDeg * countsPerCpsDeg;
    p.profile = fit.profile;
    p.reducedChiSquare = fit.reducedChiSquare;
    p.cut = line.centreDeg - fit.fwhmDeg < s.armAngleDeg.front() ||
            line.centreDeg + fit.fwhmDeg > s.armAngleDeg.back();
    return p;
}

void convert(Peak& peak, const detail::Calibration& calibration) {
    const int order = peak.line ? peak.line->order : 1;
    peak.wavelengthPm = calibration.wavelengthPm(peak.centreDeg, peak.centreUncertaintyDeg, order,
                                                 peak.wavelengthUncertaintyPm);
    peak.energyKeV = energyKeV(peak.wavelengthPm);
    peak.energyUncertaintyKeV = peak.energyKeV * peak.wavelengthUncertaintyPm / peak.wavelengthPm;
    // The FWHM as a spread of wavelength: d lambda = d cos(theta) d(2theta) / n.
    const double theta = (peak.centreDeg - calibration.zeroDeg) / 2.0 / degreesPerRadian;
    peak.resolutionPm =
        calibration.spacingPm * std::cos(theta) * peak.fwhmDeg / degreesPerRadian / order;
    peak.resolutionKeV = peak.energyKeV * peak.resolutionPm / peak.wavelengthPm;
    if (peak.line) {
        // Its own spacing, with its centre's and the zero's uncertainty.
        const double d = peak.line->order * peak.line->tabulatedPm / (2.0 * std::sin(theta));
        const double perDeg = d / std::tan(theta) / 2.0 / degreesPerRadian;
        peak.spacingPm = d;
        peak.spacingUncertaintyPm =
            perDeg * std::hypot(peak.centreUncertaintyDeg, calibration.zeroUncertaintyDeg);
    }
}

std::string zeroNotice(const detail::Calibration& c) {
    if (!c.zeroFitted || !(std::abs(c.zeroDeg) > zeroSignificance * c.zeroUncertaintyDeg))
        return {};
    // As many decimals as the uncertainty's first digit needs, at least two.
    const int decimals = std::clamp(int(-std::floor(std::log10(c.zeroUncertaintyDeg))), 2, 4);
    return "the arm's zero stands " + formatFixed(c.zeroDeg, decimals, '.') + " ± " +
           formatFixed(c.zeroUncertaintyDeg, decimals, '.') + "° off in 2θ: calibrate it in Setup";
}

} // namespace

std::optional<DeadTimeModel> deadTimeModelNamed(std::string_view name) {
    for (DeadTimeModel model : {DeadTimeModel::nonParalysable, DeadTimeModel::paralysable})
        if (equalIgnoringCase(name, deadTimeModelName(model)))
            return model;
    return std::nullopt;
}

Spectrum spectrumOf(const trecdata& record) {
    Spectrum s;
    for (const ExportRow& row : exportedRows(record)) {
        s.armAngleDeg.push_back(row.angle);
        s.rateCps.push_back(row.rate);
    }
    // As recorded, zero or not: the evaluation refuses a dwell or step of zero by name.
    s.dwellS = record.dwellTime / 10.0;
    s.resolutionDeg = record.angularStep / 20.0;
    if (record.filter > 0 && record.filter < filterNames.size())
        s.filter = std::string(filterNames[record.filter]);
    return s;
}

Evaluation evaluate(const Spectrum& spectrum, const Options& options) {
    detail::checkOptions(options);
    detail::checkMeasurement(spectrum);
    Evaluation e;
    const detail::CorrectedReadings readings =
        detail::correctedForDeadTime(spectrum, options.deadTimeS, options.deadTimeModel);
    if (options.deadTimeS > 0) {
        e.largestDeadTimeCorrection = readings.largestCorrection;
        e.deadTimeModel = options.deadTimeModel;
    }
    const detail::PeakSearch search =
        detail::searchPeaks(readings.spectrum, readings.exposureS, options.instrumentFwhmDeg);
    const std::string anode = anodeOf(spectrum, options);
    const std::optional<detail::TiedLine> doublet = kAlphaDoublet(anode);
    std::vector<detail::MeasuredCentre> centres;
    for (std::size_t k = 0; k < search.candidates.size(); ++k) {
        const std::optional<PeakFit> fit = fitCandidate(readings, search, k, options, doublet);
        if (!fit)
            continue;
        for (const detail::FittedLine& line : fit->lines) {
            e.peaks.push_back(peakOf(readings.spectrum, *fit, line));
            centres.push_back({line.centreDeg, line.centreUncertaintyDeg, fit->fwhmDeg,
                               1.0 / double(fit->lines.size()), fit->lines.size() == 2});
        }
    }
    std::vector<std::size_t> order(e.peaks.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::ranges::sort(order, {}, [&](std::size_t i) { return e.peaks[i].centreDeg; });
    std::vector<Peak> sorted;
    std::vector<detail::MeasuredCentre> sortedCentres;
    for (std::size_t i : order) {
        sorted.push_back(std::move(e.peaks[i]));
        sortedCentres.push_back(centres[i]);
    }
    e.peaks = std::move(sorted);

    const detail::PatternResult pattern =
        detail::identifyByPattern(sortedCentres, anode, options, readings.spectrum);
    detail::Calibration calibration;
    calibration.spacingPm = options.spacingPm;
    if (pattern.calibration) {
        calibration = *pattern.calibration;
        e.meanSpacingPm = calibration.spacingPm;
        e.meanSpacingUncertaintyPm = calibration.spacingUncertaintyPm;
        e.spacingZeroPartPm = calibration.spacingZeroPartPm;
        if (calibration.zeroFitted) {
            e.armZeroDeg = calibration.zeroDeg;
            e.armZeroUncertaintyDeg = calibration.zeroUncertaintyDeg;
            e.spacingZeroCorrelation = calibration.correlation;
            e.spacingZeroCovariance = calibration.correlation * calibration.spacingUncertaintyPm *
                                      calibration.zeroUncertaintyDeg;
            e.zeroNotice = zeroNotice(calibration);
        } else {
            e.assumedZeroNotice = "the arm's zero is taken as 0 ± " +
                                  formatFixed(calibration.zeroUncertaintyDeg, 2, '.') +
                                  "° in 2θ: one line cannot fit it; u(d) includes it";
        }
    }
    for (std::size_t k = 0; k < e.peaks.size(); ++k) {
        e.peaks[k].line = pattern.names[k];
        convert(e.peaks[k], calibration);
    }
    if (const auto& other = pattern.other)
        e.otherReading = OtherReading{
            other->names, other->calibration.spacingPm, other->calibration.spacingUncertaintyPm,
            other->calibration.zeroDeg, other->calibration.zeroUncertaintyDeg};
    return e;
}

} // namespace kavro::analysis
