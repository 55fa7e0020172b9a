#include "core/Real6.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace kavro;

namespace {

struct KnownValue {
    double value;
    Real6 bytes;
};

const KnownValue knownValues[] = {
    {1.0, {0x81, 0, 0, 0, 0, 0x00}},
    {-1.0, {0x81, 0, 0, 0, 0, 0x80}},
    {50.0, {0x86, 0, 0, 0, 0, 0x48}},
    {0.5, {0x80, 0, 0, 0, 0, 0x00}},
    {0.0, {0, 0, 0, 0, 0, 0}},
    // 1.5: the top fraction bit; 1 + 2^-39: the lowest, in byte 1.
    {1.5, {0x81, 0, 0, 0, 0, 0x40}},
    {1.0 + 0x1p-39, {0x81, 0x01, 0, 0, 0, 0}},
    {-3.0, {0x82, 0, 0, 0, 0, 0xC0}},
    {0x1p-128, {0x01, 0, 0, 0, 0, 0}},
};

TEST(Real6, KnownValuesBothWays) {
    for (const auto& k : knownValues) {
        SCOPED_TRACE(k.value);
        EXPECT_EQ(toReal6(k.value), k.bytes);
        EXPECT_EQ(fromReal6(k.bytes), k.value);
    }
}

TEST(Real6, ZeroExponentIsZeroWhateverTheOtherBytes) {
    EXPECT_EQ(fromReal6({0, 0xFF, 0x12, 0x34, 0x56, 0xFF}), 0.0);
    EXPECT_EQ(toReal6(-0.0), real6Zero);
}

TEST(Real6, RoundsFractionToNearestTiesAwayFromZero) {
    struct Case {
        double value;
        double expected;
    };
    const double lsb = 0x1p-39;
    const Case cases[] = {
        {1.0 + lsb / 2, 1.0 + lsb},         // tie rounds away, not to even
        {1.0 + 3 * lsb / 2, 1.0 + 2 * lsb}, // tie from an odd fraction
        {-(1.0 + lsb / 2), -(1.0 + lsb)},   // away from zero for negatives too
        {1.0 + lsb / 2 - 0x1p-52, 1.0},     // just below the tie
        {1.0 + lsb / 4 * 3, 1.0 + lsb},     // above the tie
        {2.0 - lsb / 2, 2.0},               // carry out of the fraction bumps the exponent
        {-(2.0 - lsb / 4), -2.0},
        {0.1, 0x1.999999999ap-4}, // 39 bits of 1/10, last bit rounded up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const auto r = toReal6(c.value);
        ASSERT_TRUE(r);
        EXPECT_EQ(fromReal6(*r), c.expected);
    }
    EXPECT_EQ(toReal6(2.0 - lsb / 2), toReal6(2.0));
}

TEST(Real6, ExactRoundTripForValuesWithinFortyBits) {
    const double values[] = {0.05,     12345.678,           -987654.25, 0x1.fffffffffep126,
                             0x1p-128, -0x1.23456789ap-100, 1.0 / 3.0};
    for (double v : values) {
        SCOPED_TRACE(v);
        // Cut to 40 significant bits first, so every value is representable.
        int e = 0;
        const double m = std::frexp(v, &e);
        const double representable = std::ldexp(std::trunc(std::ldexp(m, 40)), e - 40);
        const auto r = toReal6(representable);
        ASSERT_TRUE(r);
        EXPECT_EQ(fromReal6(*r), representable);
    }
}

TEST(Real6, TinyMagnitudesBecomeZero) {
    EXPECT_EQ(toReal6(0x1p-129), real6Zero);
    EXPECT_EQ(toReal6(-0x1.fffffp-129), real6Zero);
    EXPECT_EQ(toReal6(5e-324), real6Zero);
}

TEST(Real6, RefusesWhatTheExponentCannotHold) {
    const double largest = 0x1.fffffffffep126;
    EXPECT_TRUE(toReal6(largest));
    EXPECT_FALSE(toReal6(0x1p127));
    EXPECT_FALSE(toReal6(-0x1p127));
    EXPECT_FALSE(toReal6(0x1.ffffffffffp126)) << "a tie whose carry passes exponent 255";
    EXPECT_FALSE(toReal6(1e300));
    EXPECT_FALSE(toReal6(NAN));
    EXPECT_FALSE(toReal6(INFINITY));
    EXPECT_FALSE(toReal6(-INFINITY));
}

TEST(Real6, ClampedSaturatesBySign) {
    const double largest = 0x1.fffffffffep126;
    EXPECT_EQ(fromReal6(toReal6Clamped(1e300)), largest);
    EXPECT_EQ(fromReal6(toReal6Clamped(-INFINITY)), -largest);
    EXPECT_EQ(toReal6Clamped(NAN), real6Zero);
    EXPECT_EQ(fromReal6(toReal6Clamped(123.5)), 123.5);
}

} // namespace

// A thickness shown and entered again must be the same Real6: "%.1f" made 0.02 mm "0.0".
TEST(Real6, TextHasTheDecimalsItNeedsToReadBackAsTheSameReal6) {
    const struct {
        double value;
        char separator;
        const char* text;
    } cases[] = {
        {0.0, '.', "0.0"},       {1.0, '.', "1.0"},       {0.02, '.', "0.02"},
        {0.25, ',', "0,25"},     {0.125, '.', "0.125"},   {-0.05, '.', "-0.05"},
        {1234.5, '.', "1234.5"}, {0.0001, '.', "0.0001"}, {1.0 + 0x1p-39, '.', "1.000000000002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(real6Text(toReal6Clamped(c.value), c.separator), c.text);
    }
}
