// The evaluation of the simulator's scans, with their Poisson noise, against the tables.
#include "core/Elements.h"
#include "support/SimulatedSpectra.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kavro::analysis {
namespace {

using test::simulatedScan;

constexpr int nickel = 6; // filterNames index

TEST(SimulatedScan, NaClWithTheCopperTubeGivesKAlphaAndKBetaInTwoOrders) {
    for (std::uint64_t seed : {1, 2, 3}) {
        const Evaluation e = evaluate(simulatedScan({}, 20, 70, 0.1, 1.0, seed), {});
        std::vector<std::string> labels;
        for (const Peak& p : e.peaks) {
            // Nothing else is taken for a line.
            ASSERT_TRUE(p.line) << "unidentified peak at " << p.centreDeg << " seed " << seed;
            labels.push_back(p.line->label());
            const double tabulated = p.line->line == "Kα" ? 154.18 : 139.22;
            EXPECT_NEAR(p.wavelengthPm, tabulated, 0.5) << p.line->label();
            EXPECT_NEAR(p.line->tabulatedPm, tabulated, 0.005);
            EXPECT_FALSE(p.cut);
        }
        EXPECT_EQ(labels, (std::vector<std::string>{"Cu Kβ1, n = 1", "Cu Kα, n = 1",
                                                    "Cu Kβ1, n = 2", "Cu Kα, n = 2"}))
            << "seed " << seed;
        ASSERT_TRUE(e.meanSpacingPm);
        EXPECT_NEAR(*e.meanSpacingPm, 282.01, 0.003 * 282.01);
        EXPECT_GT(*e.meanSpacingUncertaintyPm, 0.0);
        EXPECT_LT(*e.meanSpacingUncertaintyPm, 1.0);
    }
}

TEST(SimulatedScan, LinesAreAsWideAsTheResolutionAndKAlphaSplitsWithTheOrder) {
    // K-alpha1 and K-alpha2 (154.06 and 154.44 pm) lie 0.08 degrees apart in first order
    // and 0.19 in second, where the unresolved pair is clearly wider than K-beta1 alone.
    const Evaluation e = evaluate(simulatedScan({}, 20, 70, 0.05, 5.0, 4), {});
    ASSERT_EQ(e.peaks.size(), 4u);
    const double resolution = armResolutionFwhmDeg;
    EXPECT_NEAR(e.peaks[0].fwhmDeg, resolution, 0.02) << "K-beta1, n = 1";
    EXPECT_NEAR(e.peaks[2].fwhmDeg, resolution, 0.02) << "K-beta1, n = 2";
    EXPECT_NEAR(e.peaks[1].fwhmDeg, resolution, 0.03) << "K-alpha, n = 1";
    EXPECT_GT(e.peaks[3].fwhmDeg, resolution + 0.04) << "K-alpha, n = 2";
}

TEST(SimulatedScan, NickelFilterAbsorbsKBetaAndShowsItsKEdge) {
    PhysicalSetup filtered;
    filtered.filter = nickel;
    filtered.filterThicknessMm = 0.02;
    for (std::uint64_t seed : {1, 2, 3}) {
        const Spectrum open = simulatedScan({}, 20, 40, 0.1, 1.0, seed);
        const Spectrum withNi = simulatedScan(filtered, 20, 40, 0.1, 1.0, seed + 100);
        const Transmission t = transmissionOf(open, withNi, {});
        EXPECT_EQ(t.armAngleDeg.size(), open.armAngleDeg.size());
        const Evaluation e = evaluate(open, {});
        ASSERT_EQ(e.peaks.size(), 2u);
        const auto kBeta = transmissionAt(t, e.peaks[0].centreDeg);
        const auto kAlpha = transmissionAt(t, e.peaks[1].centreDeg);
        ASSERT_TRUE(kBeta && kAlpha);
        EXPECT_LT(5 * *kBeta, *kAlpha) << "seed " << seed;

        // Behind the filter K-beta is gone; K-alpha, just past the edge's step in the
        // continuum, still fits as one line on a straight background.
        const Evaluation behind = evaluate(withNi, {});
        ASSERT_EQ(behind.peaks.size(), 1u) << "seed " << seed;
        ASSERT_TRUE(behind.peaks[0].line);
        EXPECT_EQ(behind.peaks[0].line->label(), "Cu Kα, n = 1");
        EXPECT_LT(behind.peaks[0].reducedChiSquare, 3.0) << "seed " << seed;

        ASSERT_TRUE(t.edge) << "seed " << seed;
        EXPECT_NEAR(t.edge->energyKeV, 8.333, 0.3) << "seed " << seed;
        EXPECT_NEAR(t.edge->wavelengthPm, wavelengthOfEnergyPm(t.edge->energyKeV), 1e-9);
        ASSERT_NE(t.edge->element, nullptr);
        EXPECT_EQ(t.edge->element->element, "Ni");
    }
}

} // namespace
} // namespace kavro::analysis
