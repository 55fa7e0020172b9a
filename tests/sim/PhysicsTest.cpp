#include "sim/Physics.h"

#include "Bench.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kavro::test {
namespace {

// Counts a run from one position to another with HV on at 480 V and a gate of one second;
// returns the rates (counts per second) by position.
std::vector<std::pair<int, double>> scan(Bench& bench, int from, int to) {
    bench.send({'V', 120, 'H', 'T', 0x00, 0x02, 0x1B, from >> 8, from & 0xFF, 'S', 0});
    bench.waitFor(3);
    bench.send({'T', 0x00, 0x64, 0x1B, to >> 8, to & 0xFF, 'S', 0});
    bench.replies();
    bench.waitFor(3);
    std::vector<std::pair<int, double>> rates;
    int position = -1;
    for (const Reply& r : bench.replies()) {
        if (r.code == 'W')
            position = static_cast<int>(r.value());
        if (r.code == 'S')
            rates.emplace_back(position, r.value() / 100.0);
    }
    return rates;
}

TEST(ApparatusPhysics, FirstOrderKAlphaOfNaClStandsAt31Point7Degrees) {
    Bench bench;
    const auto rates = scan(bench, 560, 700);
    ASSERT_EQ(rates.size(), 141u);
    const auto peak = std::max_element(rates.begin(), rates.end(),
                                       [](auto& a, auto& b) { return a.second < b.second; });
    EXPECT_NEAR(peak->first / 20.0, 31.7, 0.3);
    // The background beside it (28.0 to 28.4 and 34 to 35 degrees, clear of K-beta at 28.6).
    double background = 0;
    int n = 0;
    for (const auto& [position, rate] : rates)
        if (position <= 568 || position >= 680) {
            background += rate;
            ++n;
        }
    background /= n;
    EXPECT_GT(background, 0.0);
    EXPECT_GT(peak->second, 10 * background);
}

TEST(ApparatusPhysics, NoCountsWithTheHighVoltageOff) {
    Bench bench;
    bench.send({'T', 0x00, 0x0A, 0x1B, 0x02, 0x7A, 'S', 0}); // across the K-alpha peak
    bench.waitFor(3, 60000);
    bench.send({'C', 0x00, 0x64});
    bench.wait(3000);
    for (const Reply& r : splitReplies(bench.bytes())) {
        if (r.code == 'S' || r.code == 'c' || r.code == 'C') {
            EXPECT_EQ(r.payload, "000000");
        }
    }
}

std::vector<std::uint8_t> session(std::uint64_t seed) {
    ApparatusOptions options;
    options.seed = seed;
    Bench bench(options);
    bench.send({'H', 'T', 0x00, 0x05, 0x1B, 0x02, 0x80, 'S', 1, 'C', 0, 50});
    bench.wait(20000);
    return bench.bytes();
}

TEST(ApparatusPhysics, SameSeedSameBytes) {
    EXPECT_EQ(session(7), session(7));
    EXPECT_NE(session(7), session(8));
}

// Scalar experiments: the mean rate of set-up `more` is above `factor` times that of `less`.
struct Comparison {
    const char* what;
    PhysicalSetup more;
    int moreVolts;
    PhysicalSetup less;
    int lessVolts;
    double factor;
};

PhysicalSetup radiator(int r, int filter = 0, double mm = 0.0) {
    PhysicalSetup s;
    s.radiator = r;
    s.filter = filter;
    s.filterThicknessMm = mm;
    return s;
}

PhysicalSetup withCurrent(int ua) {
    PhysicalSetup s = radiator(7);
    s.tubeCurrentUa = ua;
    return s;
}

PhysicalSetup atDetectorPos(int index) {
    PhysicalSetup s = radiator(7);
    s.detectorPos = index;
    return s;
}

constexpr int V = 1, Cr = 2, Fe = 4, Co = 5, Ni = 6, Cu = 7, Zn = 8;

const Comparison comparisons[] = {
    {"plateau above the threshold", radiator(Cu), 500, radiator(Cu), 340, 2.0},
    {"plateau is flat", radiator(Cu), 600, radiator(Cu), 450, 0.99},
    {"rising slowly past the plateau", radiator(Cu), 900, radiator(Cu), 600, 1.05},
    {"Cu K-alpha excites Co well, nothing excites Zn well", radiator(Co), 500, radiator(Zn), 500,
     5.0},
    {"Cu K-alpha excites Fe better than V", radiator(Fe), 500, radiator(V), 500, 1.5},
    // Cu K-alpha lies just above the Co K-edge: Co absorbs it, Ni passes it.
    {"Ni filter passes Cu K-alpha, Co absorbs it", radiator(Cu, Ni, 0.02), 500,
     radiator(Cu, Co, 0.02), 500, 3.0},
    {"thicker filter absorbs more", radiator(Fe, Cr, 0.01), 500, radiator(Fe, Cr, 0.03), 500, 2.0},
    {"rate proportional to the tube current", withCurrent(100), 500, withCurrent(50), 500, 1.95},
    {"farther detector counts less", atDetectorPos(0), 500, atDetectorPos(17), 500, 4.0},
};

TEST(ApparatusPhysics, ScalarRatesBehaveAsTaught) {
    for (const Comparison& c : comparisons) {
        const double more = meanCountingRate(c.more, true, c.moreVolts, 900);
        const double less = meanCountingRate(c.less, true, c.lessVolts, 900);
        EXPECT_GT(more, c.factor * less) << c.what;
    }
    EXPECT_EQ(meanCountingRate(radiator(Cu), true, 280, 900), 0.0) << "below the threshold";
    const double full = meanCountingRate(withCurrent(100), true, 500, 900);
    const double half = meanCountingRate(withCurrent(50), true, 500, 900);
    EXPECT_LT(full, 2.05 * half) << "proportional, not more";
}

} // namespace
} // namespace kavro::test
