// What a class's quick scans make of the peak search: coarse steps, where a line covers one
// or two readings, and short dwell times, where a line is a few dozen counts on a handful.
#include "LineSpectra.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace kavro::analysis {
namespace {

using test::LineScan;
using test::lineScan;
using test::tabulatedAngleDeg;

bool foundNear(const Evaluation& e, double angleDeg, double withinDeg) {
    for (const Peak& p : e.peaks)
        if (std::abs(p.centreDeg - angleDeg) <= withinDeg)
            return true;
    return false;
}

TEST(CoarseScan, FirstOrderLinesAreFoundAtCoarseStepsAndShortDwell) {
    struct Case {
        double stepDeg, dwellS, kAlpha1Cps, continuumCps;
    };
    // The first order of copper on NaCl, 27 to 34 degrees; 4.4 cps of continuum read as
    // about 6 counts a reading.
    const Case cases[] = {
        {0.5, 1.0, 400, 4.4}, // one or two readings on each line
        {0.2, 1.0, 400, 4.4}, // two readings on a 0.3-degree line
        {0.5, 0.1, 4000, 44}, // a tenth of a second: the same counts
        {0.2, 0.1, 2000, 44}, // Kα of some 40 counts a reading
        {0.1, 1.0, 400, 4.4}, // the fine step finds them as before
    };
    const double kAlpha = tabulatedAngleDeg("Cu", "Kα1", 1, 282.01);
    const double kBeta = tabulatedAngleDeg("Cu", "Kβ1", 1, 282.01);
    for (const Case& c : cases) {
        int kAlphas = 0, kBetas = 0, runs = 0;
        for (double fromDeg : {27.0, 27.1, 27.25})
            for (std::uint64_t seed = 1; seed <= 20; ++seed) {
                LineScan scan;
                scan.fromDeg = fromDeg;
                scan.toDeg = 34;
                scan.stepDeg = c.stepDeg;
                scan.dwellS = c.dwellS;
                scan.kAlpha1Cps = c.kAlpha1Cps;
                scan.continuumCps = c.continuumCps;
                const Evaluation e = evaluate(lineScan(scan, seed), {});
                kAlphas += foundNear(e, kAlpha, c.stepDeg);
                kBetas += foundNear(e, kBeta, c.stepDeg);
                EXPECT_LE(e.peaks.size(), 3u)
                    << c.stepDeg << "° from " << fromDeg << ", seed " << seed;
                ++runs;
            }
        const std::string what =
            std::to_string(c.stepDeg) + "° step, " + std::to_string(c.dwellS) + " s";
        EXPECT_EQ(kAlphas, runs) << what;
        // Kβ, a sixth of Kα, may fall between two readings of a 0.5-degree scan and leave
        // too few counts in either to stand five standard deviations clear.
        EXPECT_GE(kBetas, runs * 19 / 20) << what;
        std::printf("%s: Kα found in %d, Kβ in %d of %d\n", what.c_str(), kAlphas, kBetas, runs);
    }
}

TEST(CoarseScan, CentresOfLinesOnAReadingOrTwoCarryHonestUncertainties) {
    // At 0.5° a line lies on one reading or between two: its centre's stated uncertainty must
    // cover its scatter over seeds and positions of the grid.
    const double kAlpha1 = tabulatedAngleDeg("Cu", "Kα1", 1, 282.01);
    const double kAlpha = (kAlpha1 + 0.51 * tabulatedAngleDeg("Cu", "Kα2", 1, 282.01)) / 1.51;
    for (const double truth : {kAlpha, tabulatedAngleDeg("Cu", "Kβ1", 1, 282.01)}) {
        double sum = 0.0, squares = 0.0;
        int n = 0;
        for (double fromDeg : {27.0, 27.1, 27.25})
            for (std::uint64_t seed = 1; seed <= 20; ++seed) {
                LineScan scan;
                scan.fromDeg = fromDeg;
                scan.toDeg = 34;
                scan.stepDeg = 0.5;
                scan.kAlpha1Cps = 400;
                scan.continuumCps = 4.4;
                for (const Peak& p : evaluate(lineScan(scan, seed), {}).peaks)
                    if (std::abs(p.centreDeg - truth) < 0.5) {
                        const double pull = (p.centreDeg - truth) / p.centreUncertaintyDeg;
                        sum += pull;
                        squares += pull * pull;
                        ++n;
                    }
            }
        ASSERT_GT(n, 50) << truth;
        EXPECT_LT(std::abs(sum / n), 0.5) << truth;
        EXPECT_LT(std::sqrt(squares / n), 1.5) << truth;
        std::printf("line at %.2f°: mean pull %+.2f, rms %.2f over %d\n", truth, sum / n,
                    std::sqrt(squares / n), n);
    }
}

TEST(CoarseScan, TheSimulatorsQuickFirstOrderScanNamesBothLines) {
    // kavro-cli scan --simulate --roi 27:34 --res 0.5 --dwell 0.1: fifteen readings.
    int named = 0;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const Evaluation e = evaluate(test::simulatedScan({}, 27, 34, 0.5, 0.1, seed), {});
        int lines = 0;
        for (const Peak& p : e.peaks)
            lines +=
                p.line && p.line->order == 1 && (p.line->line == "Kα" || p.line->line == "Kβ1");
        named += lines == 2;
    }
    // Kβ is one reading of some 20 counts on 7 there: now and then too few to tell.
    EXPECT_GE(named, 18);
}

TEST(CoarseScan, TwoReadingsOfFortyCountsOnSixAreAPeak) {
    // Kα between two readings of a 0.5-degree scan: 43 and 45 counts on 6 of background.
    Spectrum s;
    s.dwellS = 0.1;
    s.resolutionDeg = 0.5;
    const double counts[] = {5, 7, 6, 4, 8, 6, 43, 45, 6, 5, 7, 6, 6, 5};
    for (std::size_t i = 0; i < std::size(counts); ++i) {
        s.armAngleDeg.push_back(28.5 + 0.5 * double(i));
        s.rateCps.push_back(counts[i] / s.dwellS);
    }
    const Evaluation e = evaluate(s, {});
    ASSERT_EQ(e.peaks.size(), 1u);
    EXPECT_NEAR(e.peaks[0].centreDeg, 31.75, 0.25);
}

TEST(CoarseScan, CountingNoiseAloneIsNoPeakAtAnyStep) {
    // A flat continuum of a few counts a reading: the rare high reading is no line.
    int phantoms = 0;
    for (double step : {0.05, 0.1, 0.2, 0.5, 1.0})
        for (double countsPerReading : {0.5, 6.0, 60.0})
            for (std::uint64_t seed = 1; seed <= 40; ++seed) {
                const Spectrum s = test::countedScan([&](double) { return countsPerReading / 0.1; },
                                                     20, 60, step, 0.1, seed);
                phantoms += int(evaluate(s, {}).peaks.size());
            }
    EXPECT_EQ(phantoms, 0);
}

} // namespace
} // namespace kavro::analysis
