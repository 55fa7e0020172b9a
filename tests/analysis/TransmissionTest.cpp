#include "support/SimulatedSpectra.h"

#include <gtest/gtest.h>

namespace kavro::analysis {
namespace {

Spectrum flat(double from, double to, double step, double rate) {
    Spectrum s;
    s.resolutionDeg = step;
    for (double x = from; x <= to + 1e-9; x += step) {
        s.armAngleDeg.push_back(std::round(x * 20) / 20);
        s.rateCps.push_back(rate);
    }
    return s;
}

TEST(Transmission, PairsOnlyPositionsBothScansMeasured) {
    Spectrum open = flat(20, 30, 0.1, 100.0);
    open.rateCps[60] = 0.0; // 26.0 degrees: nothing to divide by, left out
    Spectrum filtered = flat(25, 35, 0.2, 40.0);
    filtered.dwellS = 2.0; // rates compare as rates, whatever the dwell
    const Transmission t = transmissionOf(open, filtered, {});
    ASSERT_EQ(t.armAngleDeg.size(), 25u); // 25.0 to 30.0 every 0.2 but 26.0
    EXPECT_DOUBLE_EQ(t.armAngleDeg.front(), 25.0);
    EXPECT_DOUBLE_EQ(t.armAngleDeg.back(), 30.0);
    for (double v : t.transmission)
        EXPECT_DOUBLE_EQ(v, 0.4);
    EXPECT_FALSE(t.edge) << "no rise, no edge";
    EXPECT_DOUBLE_EQ(*transmissionAt(t, 25.1), 0.4);
    EXPECT_FALSE(transmissionAt(t, 24.9));
    EXPECT_FALSE(transmissionAt(t, 30.1));
    EXPECT_TRUE(transmissionOf(open, Spectrum{}, {}).armAngleDeg.empty());
}

TEST(Transmission, FindsAStepEdgeAndNamesTheNearestTabulatedOne) {
    // Absorption jumps below the angle of the edge (higher energies): T 0.05 there, 0.6
    // above. On NaCl, Co's K edge (7.709 keV, 160.8 pm) stands at 2-theta = 33.1 degrees.
    const double edgeAngle = *armAngleOfWavelengthDeg(wavelengthOfEnergyPm(7.709), 282.01, 1);
    const Spectrum open = flat(25, 40, 0.1, 500.0);
    Spectrum filtered = open;
    for (std::size_t i = 0; i < filtered.armAngleDeg.size(); ++i)
        filtered.rateCps[i] *= filtered.armAngleDeg[i] < edgeAngle ? 0.05 : 0.6;
    const Transmission t = transmissionOf(open, filtered, {});
    ASSERT_TRUE(t.edge);
    EXPECT_NEAR(t.edge->armAngleDeg, edgeAngle, 0.1);
    EXPECT_NEAR(t.edge->energyKeV, 7.709, 0.05);
    ASSERT_NE(t.edge->element, nullptr);
    EXPECT_EQ(t.edge->element->element, "Co");
    // Far from any tabulated edge (a made-up crystal puts the step at 1.4 keV): none named.
    const Transmission lone = transmissionOf(open, filtered, [] {
        Options o;
        o.spacingPm = 1500;
        return o;
    }());
    ASSERT_TRUE(lone.edge);
    EXPECT_EQ(lone.edge->element, nullptr);
}

TEST(Transmission, FindsTheEdgeOfAFilterThatStopsEverythingBeyondIt) {
    // A thick filter, a short dwell: not one count on the edge's high-energy side.
    const double edgeAngle = *armAngleOfWavelengthDeg(wavelengthOfEnergyPm(8.333), 282.01, 1);
    Spectrum open = flat(29, 32, 0.1, 80.0);
    open.dwellS = 0.2;
    Spectrum filtered = open;
    for (std::size_t i = 0; i < filtered.armAngleDeg.size(); ++i)
        filtered.rateCps[i] = filtered.armAngleDeg[i] < edgeAngle ? 0.0 : 30.0;
    const Transmission t = transmissionOf(open, filtered, {});
    ASSERT_TRUE(t.edge);
    EXPECT_NEAR(t.edge->armAngleDeg, edgeAngle, 0.1);
    ASSERT_NE(t.edge->element, nullptr);
    EXPECT_EQ(t.edge->element->element, "Ni");
    // Nothing through the filter anywhere: no step to find.
    for (double& r : filtered.rateCps)
        r = 0.0;
    EXPECT_FALSE(transmissionOf(open, filtered, {}).edge);
}

} // namespace
} // namespace kavro::analysis
