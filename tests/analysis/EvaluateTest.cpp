// Peak search, fits and identification on hand-made spectra with Poisson noise.
#include "scan/ScanFile.h"
#include "support/EvaluationChecks.h"
#include "support/SimulatedSpectra.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kavro::analysis {
namespace {

using test::countedScan;
using test::gaussianPeak;
using test::lorentzianPeak;

constexpr double nacl = 282.01;

Options options(int order, std::string anode = {}, double spacingPm = nacl) {
    Options o;
    o.order = order;
    o.anode = std::move(anode);
    o.spacingPm = spacingPm;
    return o;
}

TEST(Evaluate, FlatNoiseAndLoneSpikesYieldNoPeak) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        for (double level : {0.5, 20.0, 400.0}) {
            Spectrum s = countedScan([&](double) { return level; }, 20, 70, 0.1, 1.0, seed);
            EXPECT_TRUE(evaluate(s, {}).peaks.empty()) << "level " << level << " seed " << seed;
            // One reading far above the rest: a cosmic, a glitch, never a line.
            s.rateCps[200] = 50 * level + 500;
            EXPECT_TRUE(evaluate(s, {}).peaks.empty()) << "spike on " << level << " seed " << seed;
        }
    }
}

TEST(Evaluate, FitsAGaussianPeakOnASlopingBackground) {
    const double centre = 41.23, fwhm = 0.4, height = 300.0, dwell = 2.0, step = 0.05;
    int within = 0;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        const Spectrum s = countedScan(
            [&](double x) {
                return 80.0 - 0.8 * (x - 40.0) + height * gaussianPeak(x, centre, fwhm);
            },
            35, 48, step, dwell, seed);
        const Evaluation e = evaluate(s, options(1));
        ASSERT_EQ(e.peaks.size(), 1u) << "seed " << seed;
        const Peak& p = e.peaks[0];
        EXPECT_EQ(p.profile, Profile::gaussian);
        EXPECT_FALSE(p.cut);
        EXPECT_NEAR(p.fwhmDeg, fwhm, 0.03);
        EXPECT_NEAR(p.heightCps, height, 25.0);
        // Area in counts: height x FWHM x 1.0645 per degree, 20 readings a degree, 2 s each.
        const double area = height * fwhm * 1.0645 / step * dwell;
        EXPECT_NEAR(p.netAreaCounts, area, 4 * p.netAreaUncertaintyCounts);
        EXPECT_GT(p.centreUncertaintyDeg, 0.0);
        EXPECT_LT(p.centreUncertaintyDeg, 0.01);
        within += std::abs(p.centreDeg - centre) < 2 * p.centreUncertaintyDeg;
        // Nothing of copper's lies at 41 degrees in first order.
        EXPECT_FALSE(p.line);
        EXPECT_FALSE(p.spacingPm);
        EXPECT_NEAR(p.wavelengthPm, wavelengthPm(p.centreDeg, nacl, 1), 1e-9);
        EXPECT_NEAR(p.energyKeV * p.wavelengthPm, 1239.842, 1e-6);
    }
    // The stated uncertainty is an honest one: about 95 % of centres lie within 2 sigma.
    EXPECT_GE(within, 8);
    EXPECT_FALSE(
        evaluate(countedScan([](double) { return 10.0; }, 35, 48, 0.05, 2, 1), {}).meanSpacingPm);
}

TEST(Evaluate, ALorentzianPeakIsFittedAsOne) {
    const Spectrum s =
        countedScan([](double x) { return 30.0 + 2000.0 * lorentzianPeak(x, 50.0, 0.5); }, 40, 60,
                    0.05, 1.0, 3);
    const Evaluation e = evaluate(s, {});
    ASSERT_EQ(e.peaks.size(), 1u);
    EXPECT_EQ(e.peaks[0].profile, Profile::lorentzian);
    EXPECT_NEAR(e.peaks[0].fwhmDeg, 0.5, 0.03);
    EXPECT_NEAR(e.peaks[0].centreDeg, 50.0, 0.01);
}

TEST(Evaluate, APeakAtTheSpansEdgeIsFlaggedCut) {
    for (double centre : {20.05, 20.1, 69.95}) {
        const Spectrum s =
            countedScan([&](double x) { return 40.0 + 1500.0 * gaussianPeak(x, centre, 0.4); }, 20,
                        70, 0.05, 1.0, 5);
        const Evaluation e = evaluate(s, {});
        ASSERT_EQ(e.peaks.size(), 1u) << centre;
        EXPECT_TRUE(e.peaks[0].cut) << centre;
        EXPECT_NEAR(e.peaks[0].centreDeg, centre, 0.1);
    }
}

TEST(Evaluate, SeparatesPeaksAndJoinsLinesCloserThanTheResolution) {
    // Cu K-beta and K-alpha in first order, 3 degrees apart: two peaks; K-alpha1 and
    // K-alpha2, 0.08 degrees apart under a 0.3-degree resolution: one, named K-alpha.
    const auto at = [](std::string_view line, int n) {
        for (const CharacteristicLine& l : linesOf("Cu"))
            if (l.name == line)
                return *armAngleOfWavelengthDeg(l.wavelengthPm, nacl, n);
        return 0.0;
    };
    const Spectrum s = countedScan(
        [&](double x) {
            return 50.0 + 400.0 * gaussianPeak(x, at("Kβ1", 1), 0.3) +
                   1400.0 * gaussianPeak(x, at("Kα1", 1), 0.3) +
                   700.0 * gaussianPeak(x, at("Kα2", 1), 0.3);
        },
        25, 35, 0.05, 1.0, 7);
    const Evaluation e = evaluate(s, {});
    ASSERT_EQ(e.peaks.size(), 2u);
    ASSERT_TRUE(e.peaks[0].line && e.peaks[1].line);
    EXPECT_EQ(e.peaks[0].line->label(), "Cu Kβ1, n = 1");
    EXPECT_EQ(e.peaks[1].line->label(), "Cu Kα, n = 1");
    EXPECT_NEAR(e.peaks[1].wavelengthPm, 154.18, 0.2);
}

TEST(Evaluate, IdentifiesOnlyWithinTheWindowAndTheChosenOrderAndAnode) {
    // A peak 0.5 degrees beside Cu K-alpha's first order is no K-alpha: not forced.
    const auto scanWithPeakAt = [](double centre) {
        return countedScan([&](double x) { return 30.0 + 900.0 * gaussianPeak(x, centre, 0.3); },
                           25, 75, 0.1, 1.0, 11);
    };
    const double kAlpha1 = *armAngleOfWavelengthDeg(154.18, nacl, 1);
    const double kAlpha2 = *armAngleOfWavelengthDeg(154.18, nacl, 2);
    struct Case {
        const char* what;
        double centre;
        Options options;
        const char* label; // empty: unidentified
    };
    for (const Case& c : {
             Case{"on the line", kAlpha1, {}, "Cu Kα, n = 1"},
             Case{"beside it", kAlpha1 + 0.5, {}, ""},
             Case{"second order found by trying", kAlpha2, {}, "Cu Kα, n = 2"},
             Case{"second order, first asked", kAlpha2, options(1), ""},
             Case{"another anode asked", kAlpha1, options(0, "Mo"), ""},
             Case{"the anode's case ignored", kAlpha1, options(0, "cu"), "Cu Kα, n = 1"},
         }) {
        const Evaluation e = evaluate(scanWithPeakAt(c.centre), c.options);
        ASSERT_EQ(e.peaks.size(), 1u) << c.what;
        const Peak& p = e.peaks[0];
        EXPECT_EQ(p.line ? p.line->label() : "", c.label) << c.what;
        EXPECT_EQ(p.spacingPm.has_value(), p.line.has_value()) << c.what;
        if (p.line) {
            EXPECT_NEAR(*p.spacingPm, nacl, 0.3) << c.what;
        }
    }
}

TEST(Evaluate, ShortScansGiveSoundFiguresFromTheirOwnReadings) {
    // Every length from one reading to beyond the background's reach, flat and with a peak
    // in the middle; under AddressSanitizer any read past the readings fails here.
    for (int readings = 1; readings <= 40; ++readings) {
        const double last = 30.0 + 0.05 * (readings - 1), middle = 30.0 + 0.025 * (readings - 1);
        for (double height : {0.0, 3000.0}) {
            const Spectrum s =
                countedScan([&](double x) { return 40.0 + height * gaussianPeak(x, middle, 0.3); },
                            30, last, 0.05, 1.0, std::uint64_t(readings));
            ASSERT_EQ(s.rateCps.size(), std::size_t(readings));
            EXPECT_EQ(test::unsoundFigures(evaluate(s, options(0)), s), "") << readings;
        }
    }
    // A stored short scan: three readings half a degree apart.
    const auto file = readScanFile(KAVRO_TEST_DATA "/no_offset_byte.rtg");
    ASSERT_TRUE(file.record);
    const Spectrum stored = spectrumOf(*file.record);
    EXPECT_EQ(stored.rateCps.size(), 3u);
    EXPECT_EQ(test::unsoundFigures(evaluate(stored, {}), stored), "");
}

TEST(Evaluate, RefusesWhatIsNoMeasurementNamingTheFault) {
    const Spectrum good = countedScan(
        [](double x) { return 20.0 + 1000.0 * gaussianPeak(x, 21, 0.3); }, 20, 22, 0.05, 1.0, 1);
    struct Case {
        const char* what;
        void (*spoil)(Spectrum&, Options&);
        const char* message;
    };
    for (const Case& c : {
             Case{"no dwell", [](Spectrum&s, Options&) { s.dwellS = 0; },
                  "The dwell time is 0.00 s: a reading needs a dwell time above 0 s"},
             Case{"negative dwell", [](Spectrum&s, Options&) { s.dwellS = -1; },
                  "The dwell time is -1.00 s"},
             Case{"no step", [](Spectrum&s, Options&) { s.resolutionDeg = 0; },
                  "The angular step is 0.00°"},
             Case{"angle beyond 180°", [](Spectrum&s, Options&) { s.armAngleDeg.back() = 181; },
                  "The angle 2θ = 181.00° lies outside 0° to 180°"},
             Case{"negative angle", [](Spectrum&s, Options&) { s.armAngleDeg.front() = -0.5; },
                  "The angle 2θ = -0.50° lies outside 0° to 180°"},
             Case{"angles out of order",
                  [](Spectrum&s, Options&) { std::swap(s.armAngleDeg[3], s.armAngleDeg[4]); },
                  "The angles are not in increasing order at 2θ = 20.15°"},
             Case{"a wild negative reading", [](Spectrum&s, Options&) { s.rateCps[10] = -1e6; },
                  "The rate at 2θ = 20.50° is -1000000.00 cps: a counting rate is never negative"},
             Case{"not a number", [](Spectrum&s, Options&) { s.rateCps[2] = std::nan(""); },
                  "The rate at 2θ = 20.10°"},
             Case{"unequal lengths", [](Spectrum&s, Options&) { s.rateCps.pop_back(); },
                  "The scan holds 41 angles but 40 rates"},
             Case{"no spacing", [](Spectrum&, Options&o) { o.spacingPm = 0; },
                  "The crystal's spacing is 0.00 pm: it must be above 0 pm"},
             Case{"negative dead time", [](Spectrum&, Options&o) { o.deadTimeS = -1e-4; },
                  "The dead time is -100.00 µs"},
             Case{"more than the counter counts",
                  [](Spectrum&, Options&o) { o.deadTimeS = 1.0 / 900.0; },
                  "cannot count that many"},
         }) {
        Spectrum s = good;
        Options o;
        c.spoil(s, o);
        try {
            evaluate(s, o);
            ADD_FAILURE() << c.what << ": evaluated";
        } catch (const NotAMeasurement& refusal) {
            EXPECT_THAT(refusal.what(), testing::HasSubstr(c.message)) << c.what;
        }
        EXPECT_THROW(transmissionOf(good, s, o), NotAMeasurement) << c.what;
    }
    // An empty scan is a measurement of nothing: no peaks, no refusal.
    Spectrum empty;
    empty.dwellS = 1;
    EXPECT_TRUE(evaluate(empty, {}).peaks.empty());
}

} // namespace
} // namespace kavro::analysis
