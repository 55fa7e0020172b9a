// Naming lines on the scans a class makes most: the first order alone on an arm whose zero
// is off, one line family behind a filter, a doublet the slits barely split, orders beyond
// the third. On data made from the public tables, with the pulls of d and the zero.
#include "LineSpectra.h"
#include "analysis/PeakTable.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kavro::analysis {
namespace {

using test::LineScan;
using test::lineScan;
using test::peakNamed;
using test::tabulatedAngleDeg;

constexpr double nacl = 282.01, lif = 201.4, silicon = 313.56;

std::vector<std::string> labelsOf(const Evaluation& e) {
    std::vector<std::string> labels;
    for (const Peak& p : e.peaks)
        labels.push_back(p.line ? p.line->label() : "unidentified");
    return labels;
}

struct Pulls {
    double mean = 0, sd = 0;
};
Pulls pullsOf(const std::vector<double>& pulls) {
    Pulls p;
    for (double x : pulls)
        p.mean += x / double(pulls.size());
    for (double x : pulls)
        p.sd += (x - p.mean) * (x - p.mean) / double(pulls.size() - 1);
    p.sd = std::sqrt(p.sd);
    return p;
}

// The README's first scan: Kβ1 and Kα in first order alone, 0.1° steps.
LineScan firstOrder(std::string_view anode, double spacingPm, double fromDeg, double toDeg,
                    double zeroDeg) {
    LineScan scan;
    scan.anode = anode;
    scan.spacingPm = spacingPm;
    scan.fromDeg = fromDeg;
    scan.toDeg = toDeg;
    scan.stepDeg = 0.1;
    scan.zeroDeg = zeroDeg;
    return scan;
}

TEST(LineNaming, TheFirstOrderAloneGivesDAndTheZeroWithHonestUncertainties) {
    struct Case {
        const char* what;
        LineScan scan;
        Options options;
        std::vector<std::string> labels;
    };
    Options molybdenumOnLiF;
    molybdenumOnLiF.anode = "Mo";
    molybdenumOnLiF.spacingPm = lif;
    Options typedOff; // 283 pm typed for NaCl's 282.01
    typedOff.spacingPm = 283.0;
    const std::vector<std::string> copper{"Cu Kβ1, n = 1", "Cu Kα, n = 1"};
    for (const Case& c : {
             Case{"Cu, zero 0.05°", firstOrder("Cu", nacl, 27, 34, 0.05), {}, copper},
             Case{"Cu, zero 0.2°", firstOrder("Cu", nacl, 27, 34, 0.2), {}, copper},
             Case{"Cu, zero 0.3°", firstOrder("Cu", nacl, 27, 34, 0.3), {}, copper},
             Case{"Cu, zero -0.3°", firstOrder("Cu", nacl, 27, 34, -0.3), {}, copper},
             Case{"Cu, 283 pm typed", firstOrder("Cu", nacl, 27, 34, 0.0), typedOff, copper},
             Case{"Mo on LiF, zero 0.15°",
                  firstOrder("Mo", lif, 17, 22, 0.15),
                  molybdenumOnLiF,
                  {"Mo Kβ1, n = 1", "Mo Kα, n = 1"}},
         }) {
        std::vector<double> spacingPulls, zeroPulls;
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            const Evaluation e = evaluate(lineScan(c.scan, seed), c.options);
            const std::string what = std::string(c.what) + ", seed " + std::to_string(seed);
            ASSERT_EQ(labelsOf(e), c.labels) << what;
            ASSERT_TRUE(e.meanSpacingPm && e.armZeroDeg) << what;
            spacingPulls.push_back((*e.meanSpacingPm - c.scan.spacingPm) /
                                   *e.meanSpacingUncertaintyPm);
            zeroPulls.push_back((*e.armZeroDeg - c.scan.zeroDeg) / *e.armZeroUncertaintyDeg);
            // Two lines determine both exactly: the uncertainties are the centres' alone.
            EXPECT_LT(*e.meanSpacingUncertaintyPm, 2.0) << what;
            EXPECT_LT(*e.armZeroUncertaintyDeg, 0.2) << what;
            EXPECT_TRUE(e.assumedZeroNotice.empty()) << what;
        }
        const Pulls d = pullsOf(spacingPulls), zero = pullsOf(zeroPulls);
        EXPECT_LT(std::abs(d.mean), 0.7) << c.what;
        EXPECT_GT(d.sd, 0.6) << c.what;
        EXPECT_LT(d.sd, 1.4) << c.what;
        EXPECT_LT(std::abs(zero.mean), 0.7) << c.what;
        EXPECT_GT(zero.sd, 0.6) << c.what;
        EXPECT_LT(zero.sd, 1.4) << c.what;
    }
}

TEST(LineNaming, ALonePeakSaysTheZeroWasAssumedAndItsSpacingCarriesIt) {
    // Kα alone, on an arm 0.05° off: d from one line with the zero taken as 0.
    LineScan scan = firstOrder("Cu", nacl, 30, 34, 0.05);
    std::vector<double> pulls;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const Evaluation e = evaluate(lineScan(scan, seed), {});
        ASSERT_EQ(labelsOf(e), std::vector<std::string>{"Cu Kα, n = 1"}) << seed;
        ASSERT_TRUE(e.meanSpacingPm);
        EXPECT_FALSE(e.armZeroDeg) << "a zero one line cannot give is not reported as fitted";
        EXPECT_TRUE(e.assumedZeroNotice.starts_with("the arm's zero is taken as 0 ± 0.10°"))
            << e.assumedZeroNotice;
        pulls.push_back((*e.meanSpacingPm - nacl) / *e.meanSpacingUncertaintyPm);
        EXPECT_GT(*e.spacingZeroPartPm, 0.3) << "the assumed zero's share of u(d)";
    }
    // The zero's 0.05° moves d by 0.4 pm; an uncertainty of the centre's alone (0.01 pm)
    // would make that a pull of 30.
    for (double pull : pulls)
        EXPECT_LT(std::abs(pull), 2.0);
}

// Kα alone in orders 1 to 3 behind a Ni filter: by their angles alone they are Kβ1 of a
// crystal of d = 254.8 pm just as well.
LineScan kAlphaOnly() {
    LineScan scan;
    scan.kBetaShare = 0.02;
    scan.toDeg = 115;
    scan.zeroDeg = 0.1;
    // Wide slits: the doublet's third order stays one line, which Kβ1 would be too.
    scan.fwhmDeg = 0.6;
    return scan;
}

TEST(LineNaming, OneLineFamilyIsReadAsKAlphaWherePhysicsTellsAndAsBothWhereNothingDoes) {
    const double kBetaReadingPm = nacl * 139.2218 / ((2 * 154.0562 + 154.4390) / 3);
    Options unknown;
    unknown.unknownCrystal = true;
    unknown.spacingPm = lif; // the crystal last chosen: nearer the Kβ1 reading's spacing
    unknown.instrumentFwhmDeg = 0.6;
    // Regions around each Kα alone: where Kα would stand in the Kβ1 reading nothing was read.
    const std::vector<std::pair<double, double>> aroundKAlpha{{29, 34}, {63, 69}, {107, 114}};
    struct Case {
        const char* what;
        LineScan scan;
        Options options;
        bool bothReported;
    };
    LineScan unfiltered = kAlphaOnly(); // no filter recorded: Kα's absence decides
    LineScan recorded = kAlphaOnly();   // the regions alone, but the record names Ni
    recorded.regionsDeg = aroundKAlpha;
    recorded.filter = "Ni";
    LineScan regions = recorded; // nothing tells
    regions.filter = "";
    LineScan narrow = kAlphaOnly(); // slits that split the third order's doublet
    narrow.fwhmDeg = 0.3;
    Options narrowSlits = unknown;
    narrowSlits.instrumentFwhmDeg = 0.3;
    for (const Case& c :
         {Case{"Kα absent where the Kβ1 reading puts it", unfiltered, unknown, false},
          Case{"the record's Ni filter absorbs Kβ", recorded, unknown, false},
          Case{"the doublet split in third order", narrow, narrowSlits, false},
          Case{"nothing tells them apart", regions, unknown, true}}) {
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            const Evaluation e = evaluate(lineScan(c.scan, seed), c.options);
            const std::string what = std::string(c.what) + ", seed " + std::to_string(seed);
            ASSERT_TRUE(e.meanSpacingPm) << what;
            EXPECT_NEAR(*e.meanSpacingPm, nacl, 4 * *e.meanSpacingUncertaintyPm) << what;
            for (const Peak& p : e.peaks)
                EXPECT_TRUE(p.line && p.line->line.starts_with("Kα")) << what;
            ASSERT_EQ(e.otherReading.has_value(), c.bothReported) << what;
            if (!e.otherReading)
                continue;
            const OtherReading& other = *e.otherReading;
            const std::vector<std::string> notes = evaluationNotes(e, '.');
            EXPECT_TRUE(std::ranges::any_of(notes, [](const std::string& note) {
                return note.find("as well, reading Kβ1 for Kα: nothing measured tells") !=
                       std::string::npos;
            })) << what;
            EXPECT_NEAR(other.spacingPm, kBetaReadingPm, 4 * other.spacingUncertaintyPm) << what;
            EXPECT_NEAR(other.armZeroDeg, 0.1, 4 * other.armZeroUncertaintyDeg) << what;
            ASSERT_EQ(other.lines.size(), e.peaks.size()) << what;
            for (std::size_t k = 0; k < e.peaks.size(); ++k) {
                ASSERT_TRUE(other.lines[k]) << what;
                EXPECT_EQ(other.lines[k]->line, "Kβ1") << what;
                EXPECT_EQ(other.lines[k]->order, e.peaks[k].line->order) << what;
            }
        }
    }
}

TEST(LineNaming, TwoFittedPeaksAtTheDoubletsSpacingAndRatioAreKAlpha1AndKAlpha2) {
    // Si (111) in third order: Kα1 and Kα2 0.31° apart under slits of 0.3°.
    LineScan scan;
    scan.spacingPm = silicon;
    scan.zeroDeg = 0.1;
    scan.toDeg = 110;
    scan.stepDeg = 0.1;
    Options options;
    options.spacingPm = silicon;
    std::vector<double> spacingPulls, zeroPulls;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const Evaluation e = evaluate(lineScan(scan, seed), options);
        const std::string what = "seed " + std::to_string(seed);
        for (const Peak& p : e.peaks)
            ASSERT_TRUE(p.line) << what << ": the peak at " << p.centreDeg;
        const Peak* alpha1 = peakNamed(e, "Kα1", 3);
        const Peak* alpha2 = peakNamed(e, "Kα2", 3);
        ASSERT_EQ(alpha1 != nullptr, alpha2 != nullptr) << what;
        ASSERT_NE(alpha1 != nullptr, peakNamed(e, "Kα", 3) != nullptr) << what;
        if (alpha1) {
            EXPECT_NEAR(alpha2->centreDeg - alpha1->centreDeg,
                        tabulatedAngleDeg("Cu", "Kα2", 3, silicon) -
                            tabulatedAngleDeg("Cu", "Kα1", 3, silicon),
                        0.02)
                << what;
        }
        ASSERT_TRUE(e.meanSpacingPm && e.armZeroDeg) << what;
        EXPECT_LT(*e.meanSpacingUncertaintyPm, 0.05) << what;
        spacingPulls.push_back((*e.meanSpacingPm - silicon) / *e.meanSpacingUncertaintyPm);
        zeroPulls.push_back((*e.armZeroDeg - 0.1) / *e.armZeroUncertaintyDeg);
    }
    const Pulls d = pullsOf(spacingPulls), zero = pullsOf(zeroPulls);
    EXPECT_LT(std::abs(d.mean), 0.7);
    EXPECT_GT(d.sd, 0.6);
    EXPECT_LT(d.sd, 1.4);
    EXPECT_LT(std::abs(zero.mean), 0.7);
    EXPECT_GT(zero.sd, 0.6);
    EXPECT_LT(zero.sd, 1.4);
}

TEST(LineNaming, OrdersAboveTheThirdAreNamed) {
    // Molybdenum on NaCl shows Kα up to the sixth order below 110°.
    LineScan scan;
    scan.anode = "Mo";
    scan.fromDeg = 10;
    scan.toDeg = 110;
    Options known;
    known.anode = "Mo";
    Options unknown = known;
    unknown.unknownCrystal = true;
    for (const Options& options : {known, unknown}) {
        const Evaluation e = evaluate(lineScan(scan, 3), options);
        const std::string what = options.unknownCrystal ? "unknown crystal" : "NaCl";
        int highest = 0;
        for (const Peak& p : e.peaks) {
            ASSERT_TRUE(p.line) << what << ": the peak at " << p.centreDeg;
            highest = std::max(highest, p.line->order);
            EXPECT_NEAR(p.wavelengthPm, p.line->tabulatedPm, 4 * p.wavelengthUncertaintyPm + 0.05)
                << what << ": " << p.line->label();
        }
        EXPECT_EQ(highest, 6) << what;
        for (int n : {4, 5, 6})
            EXPECT_TRUE(peakNamed(e, "Kα", n) || peakNamed(e, "Kα1", n)) << what << " n = " << n;
    }
}

} // namespace
} // namespace kavro::analysis
