// The continuum's limit and Planck's constant on scans made from Kramers' law with the
// limit at hc/eU (SI 2019 constants), seen through the slits' Gaussian resolution and
// Poisson-counted: never from the simulator.
#include "analysis/DuaneHunt.h"

#include "support/ExperimentData.h"
#include "support/SimulatedSpectra.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace kavro::analysis {
namespace {

using test::continuumCps;

Spectrum continuumScan(double kv, std::uint64_t seed, double fromDeg = 4, double toDeg = 20) {
    return test::countedScan([kv](double a) { return continuumCps(a, kv); }, fromDeg, toDeg, 0.1,
                             2.0, seed);
}

TEST(DuaneHunt, FitsEachLimitAndPlancksConstantWithHonestUncertainties) {
    constexpr std::array<double, 4> voltages{20, 25, 30, 35};
    std::array<double, 4> limitPullMean{}, limitPullSquare{};
    double planckPullMean = 0, planckPullSquare = 0;
    constexpr int seeds = 20;
    for (int seed = 1; seed <= seeds; ++seed) {
        std::vector<Spectrum> scans;
        for (double kv : voltages)
            scans.push_back(continuumScan(kv, std::uint64_t(seed * 10) + std::uint64_t(kv)));
        std::vector<DuaneHuntScan> given;
        for (std::size_t i = 0; i < voltages.size(); ++i)
            given.push_back({voltages[i], &scans[i]});
        const DuaneHunt result = duaneHunt(given, Options{});
        for (std::size_t i = 0; i < voltages.size(); ++i) {
            const DuaneHuntLimit& l = result.limits[i];
            EXPECT_NEAR(l.expectedLambdaMinPm, 1239.84198 / voltages[i], 1e-4);
            const double pull = (l.lambdaMinPm - l.expectedLambdaMinPm) / l.lambdaMinUncertaintyPm;
            limitPullMean[i] += pull / seeds;
            limitPullSquare[i] += pull * pull / seeds;
        }
        ASSERT_TRUE(result.planckJs && result.planckUncertaintyJs);
        const double pull = (*result.planckJs - planckJs) / *result.planckUncertaintyJs;
        planckPullMean += pull / seeds;
        planckPullSquare += pull * pull / seeds;
    }
    for (std::size_t i = 0; i < voltages.size(); ++i) {
        EXPECT_LT(std::abs(limitPullMean[i]), 0.6) << voltages[i] << " kV";
        EXPECT_LT(std::sqrt(limitPullSquare[i]), 1.5) << voltages[i] << " kV";
        EXPECT_GT(std::sqrt(limitPullSquare[i]), 0.5) << voltages[i] << " kV";
    }
    EXPECT_LT(std::abs(planckPullMean), 0.6);
    EXPECT_LT(std::sqrt(planckPullSquare), 1.5);
}

TEST(DuaneHunt, OneVoltageGivesTheLimitButNoPlanckConstant) {
    const Spectrum scan = continuumScan(35, 7);
    const DuaneHuntScan given[] = {{35, &scan}, {35, &scan}};
    const DuaneHunt result = duaneHunt(given, Options{});
    EXPECT_EQ(result.limits.size(), 2u);
    EXPECT_FALSE(result.planckJs);
    EXPECT_TRUE(duaneHuntLimitText(result.limits[0], ',').starts_with("λmin = 35,"));
    EXPECT_EQ(planckText(6.63e-34, 0.05e-34, '.'),
              "h = (6.630 ± 0.050)·10⁻³⁴ J s (6.62607015·10⁻³⁴ J s)");
}

TEST(DuaneHunt, RefusesWhatCannotShowTheLimit) {
    struct Case {
        Spectrum scan;
        double kv;
        std::string message;
    };
    const std::vector<Case> cases{
        {continuumScan(35, 1), 0, "a tube voltage of 0.0 kV gives no limit"},
        {continuumScan(35, 1, 8.0, 20), 35,
         "the scan starts above λmin: start it lower than 2θ = 6.2°"},
        {continuumScan(35, 1, 3.0, 7.0), 35,
         "the scan ends before the continuum rises: scan past 2θ = 9.4°"},
    };
    for (const Case& c : cases) {
        try {
            fitDuaneHuntLimit(c.scan, c.kv, Options{});
            ADD_FAILURE() << c.message;
        } catch (const NotAMeasurement& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
        }
    }
}

TEST(DuaneHunt, ReadsTheTubeVoltageFromAComment) {
    const std::vector<std::pair<std::string, std::optional<double>>> cases{
        {"35 kV", 35.0},      {"U = 27,5 kV, NaCl", 27.5},       {"30kV 1 mA", 30.0},
        {"kV", std::nullopt}, {"no voltage here", std::nullopt}, {"0 kV", std::nullopt}};
    for (const auto& [comment, kv] : cases)
        EXPECT_EQ(tubeVoltageFromComment(comment), kv) << comment;
}

} // namespace
} // namespace kavro::analysis
