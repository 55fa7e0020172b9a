#include "core/HighVoltage.h"

#include <gtest/gtest.h>

using namespace kavro;

TEST(HighVoltage, VoltsTakeWholeUnitsWithinTheApparatusRange) {
    EXPECT_EQ(HighVoltage::fromVolts(400).units, 100);
    EXPECT_EQ(HighVoltage::fromVolts(403).units, 100); // cut down, as the apparatus takes it
    EXPECT_EQ(HighVoltage::fromVolts(1020).units, 255);
    // Beyond the range it stays at the end instead of wrapping round a byte.
    EXPECT_EQ(HighVoltage::fromVolts(1024).units, 255);
    EXPECT_EQ(HighVoltage::fromVolts(-8).units, 0);
    EXPECT_EQ(HighVoltage{120}.volts(), 480);
}

TEST(HighVoltage, SpinStepClampsAtZeroTheLimitAndTheMaximum) {
    struct Case {
        int volts, step;
        bool up;
        std::optional<HighVoltage> limit;
        int expected;
    };
    const Case cases[] = {
        {400, 10, true, std::nullopt, 410},      {1015, 10, true, std::nullopt, 1020},
        {470, 20, true, HighVoltage{120}, 480},  // the limit, 480 V
        {600, 1, true, HighVoltage{120}, 480},   // above the limit: down to it going up
        {600, 10, false, HighVoltage{120}, 590}, // going down the limit does not apply
        {5, 10, false, std::nullopt, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(steppedHvVolts(c.volts, c.step, c.up, c.limit), c.expected)
            << c.volts << (c.up ? " + " : " - ") << c.step;
}
