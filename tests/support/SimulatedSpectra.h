#pragma once

#include "analysis/Evaluation.h"
#include "core/Elements.h"
#include "core/Real6.h"
#include "scan/trecdata.h"
#include "sim/Physics.h"
#include "sim/Poisson.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <random>

namespace kavro::test {

// A scan over from..to (degrees of 2-theta) whose readings are Poisson counts of the given
// mean rate over the dwell time, as the apparatus counts them.
inline analysis::Spectrum countedScan(const std::function<double(double)>& meanRateCps,
                                      double fromDeg, double toDeg, double stepDeg, double dwellS,
                                      std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    analysis::Spectrum s;
    s.dwellS = dwellS;
    s.resolutionDeg = stepDeg;
    const auto steps = std::lround((toDeg - fromDeg) / stepDeg);
    for (long i = 0; i <= steps; ++i) {
        // On the apparatus's 0.05-degree grid, as a record's angles are.
        const double angle = std::lround((fromDeg + i * stepDeg) * 20.0) / 20.0;
        s.armAngleDeg.push_back(angle);
        s.rateCps.push_back(double(poissonSample(rng, meanRateCps(angle) * dwellS)) / dwellS);
    }
    return s;
}

// The simulator's copper tube on its NaCl crystal, the detector on its plateau.
inline analysis::Spectrum simulatedScan(const PhysicalSetup& setup, double fromDeg, double toDeg,
                                        double stepDeg, double dwellS, std::uint64_t seed) {
    analysis::Spectrum s = countedScan(
        [&](double angle) {
            return meanCountingRate(setup, true, 500, int(std::lround(angle * 20.0)));
        },
        fromDeg, toDeg, stepDeg, dwellS, seed);
    if (setup.filter > 0 && std::size_t(setup.filter) < filterNames.size())
        s.filter = std::string(filterNames[std::size_t(setup.filter)]);
    return s;
}

// A peak of unit height and the given FWHM.
inline double gaussianPeak(double x, double centre, double fwhm) {
    const double u = (x - centre) / fwhm;
    return std::exp(-4.0 * std::numbers::ln2 * u * u);
}
inline double lorentzianPeak(double x, double centre, double fwhm) {
    const double u = (x - centre) / fwhm;
    return 1.0 / (1.0 + 4.0 * u * u);
}

// The spectrum as a scan record, as the apparatus would have left it: its angular step and
// dwell time from the spectrum's, each reading stored at its position.
inline std::unique_ptr<trecdata> recordOf(const analysis::Spectrum& s) {
    const auto step = std::int32_t(std::lround(s.resolutionDeg * 20.0));
    const auto first = std::int32_t(std::lround(s.armAngleDeg.front() * 20.0));
    const auto last = std::int32_t(std::lround(s.armAngleDeg.back() * 20.0));
    auto record = std::make_unique<trecdata>(step, first, last, 0, int(std::lround(s.dwellS * 10)));
    for (std::size_t i = 0; i < s.rateCps.size(); ++i)
        record->storeReading(
            record->sampleIndex(std::int32_t(std::lround(s.armAngleDeg[i] * 20.0))),
            toReal6Clamped(s.rateCps[i]));
    const auto filter = std::ranges::find(filterNames, s.filter);
    if (!s.filter.empty() && filter != filterNames.end())
        record->filter = std::uint8_t(filter - filterNames.begin());
    return record;
}

} // namespace kavro::test
