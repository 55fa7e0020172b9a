#include "core/Uncertainty.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace kavro;

namespace {

TEST(Uncertainty, TwoSignificantDigitsOfTheUncertaintySetTheDecimals) {
    const struct {
        double value;
        std::optional<double> uncertainty;
        const char* text;
    } cases[] = {
        {282.01349, 0.0412, "282.013 ± 0.041"},
        {8.048123, 0.00341, "8.0481 ± 0.0034"},
        {12345.6, 123.4, "12346 ± 123"}, // no decimals, never negative ones
        {31.7, 0.0996, "31.70 ± 0.10"},  // 0.0996 rounds up into the next decade
        {154.06, 0.095, "154.060 ± 0.095"},
        {1.23456, std::nullopt, "1.23"}, // no uncertainty: the fallback decimals
        {1.23456, 0.0, "1.23"},
        {1.23456, -0.1, "1.23"},
        {1.23456, std::numeric_limits<double>::quiet_NaN(), "1.23"},
        {1.23456, std::numeric_limits<double>::infinity(), "1.23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(withUncertainty(c.value, c.uncertainty, 2, '.'), c.text);
    }
    EXPECT_EQ(withUncertainty(8.048123, 0.00341, 2, ','), "8,0481 ± 0,0034");
}

} // namespace
