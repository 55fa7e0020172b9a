// What noisy, stepped and damaged data make of the evaluation: no phantom peaks, a
// background that one wild reading cannot drag away, areas unbiased and their stated
// uncertainties as wide as their scatter.
#include "LineSpectra.h"

#include <gtest/gtest.h>

namespace kavro::analysis {
namespace {

using test::countedScan;
using test::gaussianPeak;

TEST(ImperfectData, ABackgroundStepIsNoPeak) {
    // The continuum doubling from one reading to the next, at several dwell times.
    int phantoms = 0;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        const double dwell = seed % 3 == 0 ? 4.0 : 1.0;
        const Spectrum s = countedScan([](double x) { return x < 40.0 ? 50.0 : 100.0; }, 30, 50,
                                       0.05, dwell, seed);
        phantoms += int(evaluate(s, {}).peaks.size());
    }
    EXPECT_EQ(phantoms, 0);
}

TEST(ImperfectData, OneWildReadingLeavesTheOtherPeaksStanding) {
    test::LineScan scan;
    scan.toDeg = 75;
    const Spectrum clean = test::lineScan(scan, 7);
    const std::size_t peaks = evaluate(clean, {}).peaks.size();
    ASSERT_EQ(peaks, 4u);
    for (double wild : {0.0, 1e6}) {
        for (std::size_t at : {std::size_t(10), std::size_t(235), clean.rateCps.size() - 1}) {
            Spectrum s = clean;
            s.rateCps[at] = wild; // 235: on copper's Kα in first order
            const Evaluation e = evaluate(s, {});
            std::size_t named = 0;
            for (const Peak& p : e.peaks)
                named += p.line.has_value();
            EXPECT_GE(named, peaks - 1) << wild << " cps at " << s.armAngleDeg[at];
            EXPECT_TRUE(e.meanSpacingPm) << wild << " cps at " << s.armAngleDeg[at];
        }
    }
}

struct AreaScatter {
    double meanBias;  // of the areas, in their standard errors of the mean
    double pullWidth; // the standard deviation of (area - truth) / stated uncertainty
    double relativeBias;
    int lorentzians;
    int missed;
};

AreaScatter areasOver(int seeds, double heightCps, double backgroundCps, double dwellS) {
    constexpr double fwhm = 0.3, step = 0.05, centre = 45.0;
    const double truth = heightCps * fwhm * 1.0644670194312262 / step * dwellS;
    std::vector<double> pulls, areas;
    AreaScatter out{};
    for (int seed = 1; seed <= seeds; ++seed) {
        const Spectrum s = countedScan(
            [&](double x) { return backgroundCps + heightCps * gaussianPeak(x, centre, fwhm); }, 40,
            50, step, dwellS, std::uint64_t(seed) + 1000);
        const Evaluation e = evaluate(s, {});
        if (e.peaks.size() != 1) {
            ++out.missed;
            continue;
        }
        const Peak& p = e.peaks[0];
        out.lorentzians += p.profile != Profile::gaussian;
        areas.push_back(p.netAreaCounts);
        pulls.push_back((p.netAreaCounts - truth) / p.netAreaUncertaintyCounts);
    }
    const auto meanOf = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v)
            sum += x;
        return sum / double(v.size());
    };
    const auto sdOf = [&](const std::vector<double>& v) {
        const double m = meanOf(v);
        double sum = 0;
        for (double x : v)
            sum += (x - m) * (x - m);
        return std::sqrt(sum / double(v.size() - 1));
    };
    out.meanBias = (meanOf(areas) - truth) / (sdOf(areas) / std::sqrt(double(areas.size())));
    out.relativeBias = meanOf(areas) / truth - 1.0;
    out.pullWidth = sdOf(pulls);
    return out;
}

TEST(ImperfectData, AreasAreUnbiasedAndTheirUncertaintiesHonest) {
    struct Case {
        const char* what;
        double heightCps, backgroundCps, dwellS;
    };
    for (const Case& c : {Case{"weak on a background", 40, 20, 1.0}, Case{"strong", 2000, 50, 1.0},
                          Case{"low counts", 60, 2, 0.5}}) {
        const AreaScatter a = areasOver(150, c.heightCps, c.backgroundCps, c.dwellS);
        EXPECT_LE(a.missed, 6) << c.what;
        EXPECT_LT(std::abs(a.meanBias), 3.5) << c.what << " relative bias " << a.relativeBias;
        EXPECT_LT(std::abs(a.relativeBias), 0.05) << c.what;
        EXPECT_NEAR(a.pullWidth, 1.0, 0.15) << c.what;
        EXPECT_LE(a.lorentzians, 3) << c.what << ": the instrument's Gaussian is the default";
    }
}

} // namespace
} // namespace kavro::analysis
