#include "core/Rounding.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace kavro;

namespace {

TEST(Rounding, NintHalvesGoToEven) {
    struct Case {
        double v;
        std::int64_t expected;
    };
    const Case cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4, 2},
        {2.6, 3},
        {-2.6, -3},
        {-2.4, -2},
        {0.0, 0},
        {-0.49999999999999994, 0},
        {0.49999999999999994, 0},
        {4503599627370497.0, 4503599627370497},
        {1e30, INT64_MAX},
        {-1e30, INT64_MIN},
        {NAN, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nint(c.v), c.expected) << c.v;
}

TEST(Rounding, TruncationDropsFractionTowardsZero) {
    EXPECT_EQ(truncToInt(2.99), 2);
    EXPECT_EQ(truncToInt(-2.99), -2);
    EXPECT_EQ(truncToInt(-0.5), 0);
    EXPECT_EQ(truncToInt(1e19), INT64_MAX);
}

TEST(Rounding, DivisionKeepsSignOfDividendAndFloorCeilDoNot) {
    struct Case {
        std::int64_t a, b, div, mod, floor, ceil;
    };
    const Case cases[] = {
        {7, 4, 1, 3, 1, 2},     {-7, 4, -1, -3, -2, -1}, {8, 4, 2, 0, 2, 2},
        {-8, 4, -2, 0, -2, -2}, {-1, 20, 0, -1, -1, 0},  {0, 20, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
        EXPECT_EQ(divTrunc(c.a, c.b), c.div);
        EXPECT_EQ(modTrunc(c.a, c.b), c.mod);
        EXPECT_EQ(divFloor(c.a, c.b), c.floor);
        EXPECT_EQ(divCeil(c.a, c.b), c.ceil);
    }
}

} // namespace
