#include "analysis/Evaluation.h"

#include "analysis/PeakFit.h"
#include "analysis/PeakSearch.h"
#include "core/Elements.h"
#include "scan/ScanExport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavro::analysis {

namespace {

using detail::Candidate;
using detail::PeakFit;

constexpr double degreesPerRadian = 180.0 / std::numbers::pi;
// A fitted peak must stand this many of its own standard deviations high.
constexpr double heightSignificance = 5.0;
// An identification allows this many standard uncertainties of the centre besides the
// angular resolution.
constexpr double identificationSigmas = 2.0;

std::string anodeOf(const Spectrum& spectrum, const Options& options) {
    if (!options.anode.empty())
        return options.anode;
    return spectrum.anode.empty() ? "Cu" : spectrum.anode;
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

std::optional<PeakFit> fitCandidate(const Spectrum& s, const detail::PeakSearch& search,
                                    std::size_t k) {
    const Candidate& c = search.candidates[k];
    const double width = halfMaximumWidthDeg(s, search, c);
    const auto [first, last] =
        fitRange(search.candidates, k, s.armAngleDeg.size(), width / s.resolutionDeg);
    const std::size_t count = last - first + 1;
    const detail::FitWindow window{
        std::span(s.armAngleDeg).subspan(first, count),
        std::span(s.rateCps).subspan(first, count),
        std::span(search.sigmaCps).subspan(first, count),
    };
    const double spanDeg = s.armAngleDeg[last] - s.armAngleDeg[first];
    const double slope =
        spanDeg > 0 ? (search.backgroundCps[last] - search.backgroundCps[first]) / spanDeg : 0.0;
    const detail::FitStart start{search.netCps[c.top], s.armAngleDeg[c.top], width,
                                 search.backgroundCps[c.top], slope};
    std::optional<PeakFit> fit = detail::fitBestProfile(window, start);
    // What the fit made of noise or of a lone reading is no peak.
    if (!fit || fit->heightCps < heightSignificance * fit->heightUncertaintyCps ||
        fit->fwhmDeg < 0.5 * s.resolutionDeg || fit->fwhmDeg > spanDeg + s.resolutionDeg ||
        fit->centreDeg < window.angleDeg.front() - fit->fwhmDeg / 2 ||
        fit->centreDeg > window.angleDeg.back() + fit->fwhmDeg / 2)
        return std::nullopt;
    return fit;
}

Peak peakOf(const Spectrum& s, const PeakFit& fit) {
    Peak p;
    p.centreDeg = fit.centreDeg;
    p.centreUncertaintyDeg = fit.centreUncertaintyDeg;
    p.fwhmDeg = fit.fwhmDeg;
    p.heightCps = fit.heightCps;
    // Summing the readings' counts over a peak integrates rate times dwell per step.
    const double countsPerCpsDeg = s.dwellS / s.resolutionDeg;
    p.netAreaCounts = fit.areaCpsDeg * countsPerCpsDeg;
    p.netAreaUncertaintyCounts = fit.areaUncertaintyCpsDeg * countsPerCpsDeg;
    p.profile = fit.profile;
    p.reducedChiSquare = fit.reducedChiSquare;
    p.cut = fit.centreDeg - fit.fwhmDeg < s.armAngleDeg.front() ||
            fit.centreDeg + fit.fwhmDeg > s.armAngleDeg.back();
    return p;
}

// Lines closer than the peak is wide cannot be told apart: a blend ("Kα") stands for its
// components ("Kα1", "Kα2") then, and they for themselves otherwise.
bool resolvable(const CharacteristicLine& line, const std::vector<CharacteristicLine>& lines,
                double spacingPm, int order, double fwhmDeg) {
    const auto componentsOf = [&](const CharacteristicLine& blend) {
        std::vector<double> angles;
        for (const CharacteristicLine& l : lines)
            if (l.name.size() > blend.name.size() && l.name.starts_with(blend.name))
                if (auto a = armAngleOfWavelengthDeg(l.wavelengthPm, spacingPm, order))
                    angles.push_back(*a);
        return angles;
    };
    const auto split = [&](const std::vector<double>& angles) {
        const auto [lo, hi] = std::ranges::minmax(angles);
        return hi - lo >= fwhmDeg;
    };
    if (auto components = componentsOf(line); components.size() >= 2)
        return !split(components);
    for (const CharacteristicLine& blend : lines)
        if (line.name.size() > blend.name.size() && line.name.starts_with(blend.name))
            if (auto components = componentsOf(blend); components.size() >= 2)
                return split(components);
    return true;
}

void identify(Peak& peak, const std::string& anode, const Spectrum& s, const Options& options) {
    const std::vector<CharacteristicLine> lines = linesOf(anode);
    const double window = identificationSigmas * peak.centreUncertaintyDeg + s.resolutionDeg;
    double nearest = window;
    for (int n = 1; n <= 3; ++n) {
        if (options.order != 0 && n != options.order)
            continue;
        for (const CharacteristicLine& line : lines) {
            const auto angle = armAngleOfWavelengthDeg(line.wavelengthPm, options.spacingPm, n);
            if (!angle || std::abs(*angle - peak.centreDeg) > nearest ||
                !resolvable(line, lines, options.spacingPm, n, peak.fwhmDeg))
                continue;
            nearest = std::abs(*angle - peak.centreDeg);
            peak.line = Identification{std::string(line.anode), std::string(line.name), n,
                                       line.wavelengthPm};
        }
    }
}

void convert(Peak& peak, const Options& options) {
    const int order = peak.line ? peak.line->order : std::max(options.order, 1);
    const double theta = braggAngleDeg(peak.centreDeg) / degreesPerRadian;
    const double sigmaTheta = peak.centreUncertaintyDeg / 2.0 / degreesPerRadian;
    peak.wavelengthPm = wavelengthPm(peak.centreDeg, options.spacingPm, order);
    peak.wavelengthUncertaintyPm = 2.0 * options.spacingPm * std::cos(theta) * sigmaTheta / order;
    peak.energyKeV = energyKeV(peak.wavelengthPm);
    peak.energyUncertaintyKeV = peak.energyKeV * peak.wavelengthUncertaintyPm / peak.wavelengthPm;
    if (peak.line) {
        const double d = peak.line->order * peak.line->tabulatedPm / (2.0 * std::sin(theta));
        peak.spacingPm = d;
        peak.spacingUncertaintyPm = d * sigmaTheta / std::tan(theta);
    }
}

// The weighted mean; its uncertainty grows by the Birge ratio where the spacings scatter
// more than their uncertainties allow.
void meanSpacing(Evaluation& e) {
    double sumW = 0.0, sumWd = 0.0;
    std::size_t count = 0;
    for (const Peak& p : e.peaks)
        if (p.spacingPm && *p.spacingUncertaintyPm > 0) {
            const double w = 1.0 / (*p.spacingUncertaintyPm * *p.spacingUncertaintyPm);
            sumW += w;
            sumWd += w * *p.spacingPm;
            ++count;
        }
    if (count == 0)
        return;
    const double mean = sumWd / sumW;
    double chiSquare = 0.0;
    for (const Peak& p : e.peaks)
        if (p.spacingPm && *p.spacingUncertaintyPm > 0)
            chiSquare += std::pow((*p.spacingPm - mean) / *p.spacingUncertaintyPm, 2);
    const double birge = count > 1 ? std::sqrt(std::max(1.0, chiSquare / double(count - 1))) : 1.0;
    e.meanSpacingPm = mean;
    e.meanSpacingUncertaintyPm = birge / std::sqrt(sumW);
}

} // namespace

Spectrum spectrumOf(const trecdata& record) {
    Spectrum s;
    for (const ExportRow& row : exportedRows(record)) {
        s.armAngleDeg.push_back(row.angle);
        s.rateCps.push_back(row.rate);
    }
    if (record.dwellTime > 0)
        s.dwellS = record.dwellTime / 10.0;
    if (record.angularStep > 0)
        s.resolutionDeg = record.angularStep / 20.0;
    if (record.filter > 0 && record.filter < filterNames.size())
        s.filter = std::string(filterNames[record.filter]);
    return s;
}

Evaluation evaluate(const Spectrum& spectrum, const Options& options) {
    Evaluation e;
    if (spectrum.armAngleDeg.size() != spectrum.rateCps.size() || !(options.spacingPm > 0) ||
        !(spectrum.dwellS > 0) || !(spectrum.resolutionDeg > 0))
        return e;
    const detail::PeakSearch search = detail::searchPeaks(spectrum);
    const std::string anode = anodeOf(spectrum, options);
    for (std::size_t k = 0; k < search.candidates.size(); ++k) {
        const std::optional<PeakFit> fit = fitCandidate(spectrum, search, k);
        if (!fit)
            continue;
        Peak peak = peakOf(spectrum, *fit);
        identify(peak, anode, spectrum, options);
        convert(peak, options);
        e.peaks.push_back(std::move(peak));
    }
    std::ranges::sort(e.peaks, {}, &Peak::centreDeg);
    meanSpacing(e);
    return e;
}

} // namespace kavro::analysis
