// The evaluation as a measuring instrument on data made from the public tables: an arm
// whose zero is off, a spacing given wrong or not at all, molybdenum on LiF, resolved
// doublets, a counter's dead time.
#include "LineSpectra.h"

#include <gtest/gtest.h>
#include <map>

namespace kavro::analysis {
namespace {

using test::LineScan;
using test::lineScan;
using test::peakNamed;
using test::tabulatedAngleDeg;

constexpr double nacl = 282.01, lif = 201.4, kbr = 329.8;

// Every line the scan shows, named in its order, and nothing else named.
void expectNamed(const Evaluation& e, const std::vector<std::pair<std::string, int>>& lines,
                 const std::string& what) {
    std::size_t named = 0;
    for (const Peak& p : e.peaks)
        named += p.line.has_value();
    EXPECT_EQ(named, lines.size()) << what;
    for (const auto& [line, order] : lines)
        EXPECT_TRUE(peakNamed(e, line, order)) << what << ": " << line << " n = " << order;
}

TEST(Measuring, ArmZeroAndSpacingOffStillNameTheLinesAndMeasureBoth) {
    struct Case {
        double zeroDeg;
        double givenSpacingPm;
    };
    const std::vector<std::pair<std::string, int>> copper{
        {"Kβ1", 1}, {"Kα", 1}, {"Kβ1", 2}, {"Kα", 2}, {"Kβ1", 3}, {"Kα1", 3}, {"Kα2", 3}};
    for (const Case& c :
         {Case{0.0, nacl}, Case{0.05, nacl}, Case{0.1, nacl}, Case{-0.3, nacl}, Case{0.5, nacl},
          Case{-0.5, nacl}, Case{0.0, nacl * 1.0036}, Case{0.0, nacl * 1.03},
          Case{0.0, nacl * 0.97}, Case{0.5, nacl * 0.97}, Case{-0.5, nacl * 1.03}}) {
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            LineScan scan;
            scan.zeroDeg = c.zeroDeg;
            Options options;
            options.spacingPm = c.givenSpacingPm;
            const Evaluation e = evaluate(lineScan(scan, seed), options);
            const std::string what = "zero " + std::to_string(c.zeroDeg) + ", d given " +
                                     std::to_string(c.givenSpacingPm) + ", seed " +
                                     std::to_string(seed);
            expectNamed(e, copper, what);
            ASSERT_TRUE(e.meanSpacingPm && e.armZeroDeg) << what;
            EXPECT_NEAR(*e.meanSpacingPm, nacl, 4 * *e.meanSpacingUncertaintyPm) << what;
            EXPECT_LT(*e.meanSpacingUncertaintyPm, 0.1) << what;
            EXPECT_NEAR(*e.armZeroDeg, c.zeroDeg, 4 * *e.armZeroUncertaintyDeg) << what;
            EXPECT_LT(*e.armZeroUncertaintyDeg, 0.02) << what;
            EXPECT_GT(*e.spacingZeroPartPm, 0.0) << what;
            // Off at all (0.05° is some twenty uncertainties here), the reader is told.
            EXPECT_EQ(!e.zeroNotice.empty(), c.zeroDeg != 0.0) << what << e.zeroNotice;
        }
    }
}

TEST(Measuring, ZeroNoticeStatesTheZeroInTwoThetaWithItsUncertainty) {
    LineScan scan;
    scan.zeroDeg = 0.15;
    const Evaluation e = evaluate(lineScan(scan, 4), {});
    ASSERT_TRUE(e.armZeroUncertaintyDeg);
    EXPECT_LT(*e.armZeroUncertaintyDeg, 0.005);
    EXPECT_TRUE(e.zeroNotice.starts_with("the arm's zero stands 0.15")) << e.zeroNotice;
    EXPECT_TRUE(e.zeroNotice.ends_with("° off in 2θ: calibrate it in Setup")) << e.zeroNotice;
}

TEST(Measuring, MolybdenumOnLiFAndAnUnknownCrystal) {
    struct Case {
        std::string_view anode;
        double trueSpacingPm;
        double fromDeg, toDeg;
        Options options;
    };
    Options molybdenumOnLiF;
    molybdenumOnLiF.spacingPm = lif;
    molybdenumOnLiF.anode = "Mo";
    Options unknown;
    unknown.unknownCrystal = true; // 282.01 given, KBr in the beam
    for (const Case& c : {Case{"Mo", lif, 10, 75, molybdenumOnLiF},
                          Case{"Cu", kbr, 20, 110, unknown}, Case{"Cu", lif, 35, 150, unknown}}) {
        LineScan scan;
        scan.anode = c.anode;
        scan.spacingPm = c.trueSpacingPm;
        scan.fromDeg = c.fromDeg;
        scan.toDeg = c.toDeg;
        scan.zeroDeg = -0.2;
        const Evaluation e = evaluate(lineScan(scan, 2), c.options);
        const std::string what =
            std::string(c.anode) + " on d = " + std::to_string(c.trueSpacingPm);
        ASSERT_TRUE(e.meanSpacingPm) << what;
        EXPECT_NEAR(*e.meanSpacingPm, c.trueSpacingPm, 4 * *e.meanSpacingUncertaintyPm) << what;
        EXPECT_NEAR(*e.armZeroDeg, -0.2, 4 * *e.armZeroUncertaintyDeg) << what;
        // Every Kβ1 the span holds is named in its order (a NaN angle compares false).
        for (int n = 1; n <= 3; ++n) {
            if (tabulatedAngleDeg(c.anode, "Kβ1", n, c.trueSpacingPm) < c.toDeg - 1) {
                EXPECT_TRUE(peakNamed(e, "Kβ1", n)) << what << " n = " << n;
            }
        }
    }
    // Two lines alone fit any spacing: an unknown crystal needs a third.
    LineScan two;
    two.toDeg = 40;
    Options guess;
    guess.unknownCrystal = true;
    EXPECT_FALSE(evaluate(lineScan(two, 3), guess).meanSpacingPm);
}

TEST(Measuring, ResolvedKAlphaDoubletIsFittedAsTwoNamedLines) {
    LineScan scan;
    scan.fromDeg = 90;
    scan.toDeg = 115;
    scan.kAlpha1Cps = 6000;
    int within = 0;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        const Evaluation e = evaluate(lineScan(scan, seed), {});
        const Peak* alpha1 = peakNamed(e, "Kα1", 3);
        const Peak* alpha2 = peakNamed(e, "Kα2", 3);
        ASSERT_TRUE(alpha1 && alpha2) << "seed " << seed;
        EXPECT_NEAR(alpha2->centreDeg - alpha1->centreDeg,
                    tabulatedAngleDeg("Cu", "Kα2", 3, nacl) -
                        tabulatedAngleDeg("Cu", "Kα1", 3, nacl),
                    0.01);
        EXPECT_NEAR(alpha2->netAreaCounts / alpha1->netAreaCounts, 0.51, 0.01);
        EXPECT_NEAR(alpha1->fwhmDeg, 0.3, 0.03);
        within += std::abs(alpha1->centreDeg - tabulatedAngleDeg("Cu", "Kα1", 3, nacl)) <
                  2 * alpha1->centreUncertaintyDeg;
        EXPECT_FALSE(peakNamed(e, "Kα", 3)) << "the blend is not named beside its lines";
    }
    EXPECT_GE(within, 8);
    // At coarse steps through wide slits the same lines are one peak named as the blend, or
    // the fit's two lines at the doublet's spacing and ratio named as its two; never one
    // line of the two alone, nor the blend beside them.
    scan.stepDeg = 0.2;
    scan.fwhmDeg = 0.6;
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        const Evaluation coarse = evaluate(lineScan(scan, seed), {});
        const bool blend = peakNamed(coarse, "Kα", 3);
        const bool alpha1 = peakNamed(coarse, "Kα1", 3), alpha2 = peakNamed(coarse, "Kα2", 3);
        EXPECT_TRUE(blend != (alpha1 && alpha2)) << "seed " << seed;
        EXPECT_EQ(alpha1, alpha2) << "seed " << seed;
        EXPECT_EQ(coarse.peaks.size(), blend ? 2u : 3u) << "seed " << seed;
    }
}

TEST(Measuring, DeadTimeCorrectionRestoresTheTrueRates) {
    LineScan scan;
    scan.deadTimeS = 100e-6;
    scan.kAlpha1Cps = 4000;
    scan.fromDeg = 25;
    scan.toDeg = 40;
    const Spectrum measured = lineScan(scan, 5);
    Options corrected;
    corrected.deadTimeS = 100e-6;
    const Evaluation raw = evaluate(measured, {});
    const Evaluation e = evaluate(measured, corrected);
    const Peak* alpha = peakNamed(e, "Kα", 1);
    const Peak* rawAlpha = peakNamed(raw, "Kα", 1);
    ASSERT_TRUE(alpha && rawAlpha);
    // The true height: Kα1 and Kα2 of 0.3° 0.08° apart, summed at the top.
    const double top =
        test::trueRateCps(scan, alpha->centreDeg) - test::trueRateCps(scan, alpha->centreDeg + 2.0);
    EXPECT_NEAR(alpha->heightCps, top, 0.03 * top);
    EXPECT_LT(rawAlpha->heightCps, 0.8 * top) << "uncorrected, the counter's losses show";
    ASSERT_TRUE(e.largestDeadTimeCorrection);
    const double m = top / (1 + top * 100e-6);
    EXPECT_NEAR(*e.largestDeadTimeCorrection, m * 100e-6 / (1 - m * 100e-6), 0.05);
    EXPECT_FALSE(raw.largestDeadTimeCorrection);
}

TEST(Measuring, AParalysableCountersRatesAreRestoredByItsOwnModel) {
    // m = n e^(-n tau): at Kα's top the counter loses half of what comes in, at Kβ1's 15 %.
    LineScan scan;
    scan.deadTimeS = 100e-6;
    scan.paralysable = true;
    scan.kAlpha1Cps = 5000;
    scan.dwellS = 4.0;
    scan.fromDeg = 25;
    scan.toDeg = 40;
    const double truth = 0.17 / 1.51; // Kβ1 / (Kα1 + Kα2), the X-ray Data Booklet's
    struct Case {
        DeadTimeModel model;
        bool restored;
    };
    for (const Case& c :
         {Case{DeadTimeModel::paralysable, true}, Case{DeadTimeModel::nonParalysable, false}}) {
        Options options;
        options.deadTimeS = 100e-6;
        options.deadTimeModel = c.model;
        std::vector<double> ratios;
        for (std::uint64_t seed = 1; seed <= 5; ++seed) {
            const Evaluation e = evaluate(lineScan(scan, seed), options);
            const Peak* alpha = peakNamed(e, "Kα", 1);
            const Peak* beta = peakNamed(e, "Kβ1", 1);
            ASSERT_TRUE(alpha && beta) << deadTimeModelName(c.model);
            const double ratio = beta->netAreaCounts / alpha->netAreaCounts;
            const double u =
                ratio * std::hypot(beta->netAreaUncertaintyCounts / beta->netAreaCounts,
                                   alpha->netAreaUncertaintyCounts / alpha->netAreaCounts);
            EXPECT_EQ(std::abs(ratio - truth) < 3 * u, c.restored)
                << deadTimeModelName(c.model) << ": Kβ1/Kα " << ratio << " ± " << u;
            EXPECT_EQ(e.deadTimeModel, c.model);
        }
    }
    // Such a counter never registers more than 1 / (e tau).
    Spectrum beyond = lineScan(scan, 1);
    beyond.rateCps[10] = 3700;
    Options paralysable;
    paralysable.deadTimeS = 100e-6;
    paralysable.deadTimeModel = DeadTimeModel::paralysable;
    EXPECT_THROW(evaluate(beyond, paralysable), NotAMeasurement);
    paralysable.deadTimeModel = DeadTimeModel::nonParalysable;
    EXPECT_NO_THROW(evaluate(beyond, paralysable));
}

TEST(Measuring, EnergyResolutionFollowsFromEachPeaksWidth) {
    // dlambda = d cos(theta) d(2theta) / n, dE = E dlambda / lambda.
    LineScan scan;
    const Evaluation e = evaluate(lineScan(scan, 6), {});
    for (int n : {1, 2}) {
        const Peak* p = peakNamed(e, "Kβ1", n);
        ASSERT_TRUE(p);
        const double theta = (p->centreDeg - *e.armZeroDeg) / 2 * std::numbers::pi / 180;
        const double dLambda =
            *e.meanSpacingPm * std::cos(theta) * p->fwhmDeg * std::numbers::pi / 180 / n;
        EXPECT_NEAR(p->resolutionPm, dLambda, 1e-9);
        EXPECT_NEAR(p->resolutionKeV, 8.905 * dLambda / 139.22, 0.002);
        EXPECT_NEAR(p->wavelengthPm, 139.2218, 3 * p->wavelengthUncertaintyPm + 0.01);
    }
}

} // namespace
} // namespace kavro::analysis
