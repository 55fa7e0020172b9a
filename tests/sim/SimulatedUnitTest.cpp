// The simulated unit's tube, crystal and imperfections against public tables and laws.
#include "Bench.h"
#include "sim/Physics.h"
#include "sim/SimulatorOptions.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <numbers>

namespace kavro::test {
namespace {

// The unit as the command-line options make it.
ApparatusOptions unit(const std::map<std::string, std::string>& given) {
    ApparatusOptions options;
    for (const auto& [name, text] : given)
        findSimulatorOption(name)->apply(options, text, "--" + name);
    return options;
}

// Mean rate with the crystal reflecting the tube's beam and the detector on its plateau.
double rateAt(const PhysicsOptions& physics, int position) {
    return meanCountingRate(PhysicalSetup{}, true, 500, position, physics);
}

// The centre (degrees of 2-theta) of the peak highest within 0.2 degrees of `nearDeg`: the
// vertex of the parabola through the logarithms of the top reading and its neighbours,
// exact for a Gaussian.
double peakCentre(const PhysicsOptions& physics, double nearDeg) {
    const int around = static_cast<int>(std::lround(nearDeg * 20));
    int top = around - 4;
    for (int p = around - 4; p <= around + 4; ++p)
        if (rateAt(physics, p) > rateAt(physics, top))
            top = p;
    const double l = std::log(rateAt(physics, top - 1));
    const double c = std::log(rateAt(physics, top));
    const double r = std::log(rateAt(physics, top + 1));
    return (top + 0.5 * (l - r) / (l - 2 * c + r)) / 20.0;
}

// Expected angles: 2 arcsin(n lambda / 2d) with lambda from Bearden (1967) and d from the
// CRC Handbook's lattice constants (NaCl 564.02 pm, LiF 402.8 pm, KBr 659.6 pm; d = a/2),
// worked out by hand. K-alpha where the doublet is not resolved: Kα1 and Kα2 weighted 2:1.
TEST(SimulatedUnit, LinesStandAtTheirBraggAnglesForEachAnodeAndCrystal) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> options;
        double expectedDeg;
    };
    const Case cases[] = {
        {"Cu Kα on NaCl, n = 1", {}, 31.729},
        {"Cu Kβ1 on KBr, n = 1", {{"sim-crystal", "KBr"}}, 24.370},
        {"Cu Kα on KBr, n = 1", {{"sim-crystal", "kbr"}}, 27.036},
        {"Mo Kα on LiF, n = 1", {{"sim-anode", "Mo"}, {"sim-crystal", "LiF"}}, 20.326},
        {"Mo Kβ1 on LiF, n = 1", {{"sim-anode", "Mo"}, {"sim-crystal", "LiF"}}, 18.063},
        {"Mo Kα1 on LiF, n = 3, resolved", {{"sim-anode", "Mo"}, {"sim-crystal", "LiF"}}, 63.778},
        {"Mo Kα2 on LiF, n = 3, resolved", {{"sim-anode", "Mo"}, {"sim-crystal", "LiF"}}, 64.210},
        {"Mo Kα on NaCl, n = 1", {{"sim-anode", "mo"}}, 14.478},
        {"zero 0.15 off: Mo Kα on LiF",
         {{"sim-anode", "Mo"}, {"sim-crystal", "LiF"}, {"sim-zero", "0.15"}},
         20.326 + 0.15},
        {"zero -0.5 off: Mo Kα1 on LiF, n = 3",
         {{"sim-anode", "Mo"}, {"sim-crystal", "LiF"}, {"sim-zero", "-0.5"}},
         63.778 - 0.5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(peakCentre(unit(c.options).physics, c.expectedDeg), c.expectedDeg, 0.01)
            << c.what;
}

TEST(SimulatedUnit, ZeroOffsetShiftsTheWholeScanByExactlyTheOffset) {
    const PhysicsOptions straight;
    const PhysicsOptions off = unit({{"sim-zero", "0.35"}}).physics; // 7 positions
    for (int p = 100; p < 1400; ++p)
        ASSERT_NEAR(rateAt(off, p + 7), rateAt(straight, p), 1e-9 * rateAt(straight, p))
            << p / 20.0;
}

// X-Ray Data Booklet, Table 1-3: Mo Kα2 52 to Kα1 100; resolved in third order on LiF.
TEST(SimulatedUnit, ResolvedDoubletHasTheTabulatedIntensityRatio) {
    const PhysicsOptions mo = unit({{"sim-anode", "Mo"}, {"sim-crystal", "LiF"}}).physics;
    const auto net = [&](double deg) {
        const int p = static_cast<int>(std::lround(deg * 20));
        const int below = p - 30, above = p + 30; // 1.5 degrees off, clear of both lines
        const double background = rateAt(mo, below) + (rateAt(mo, above) - rateAt(mo, below)) *
                                                          (p - below) / double(above - below);
        return rateAt(mo, p) - background;
    };
    EXPECT_NEAR(net(64.20) / net(63.80), 0.52, 0.52 * 0.03);
}

// Kramers: I(lambda) ~ (lambda / lambda_min - 1) / lambda^2, nothing below the Duane-Hunt
// limit lambda_min = h c / (e U).
double duaneHuntAngstrom(double kv) {
    constexpr double h = 6.62607015e-34, c = 299792458.0, e = 1.602176634e-19;
    return h * c / (e * kv * 1e3) * 1e10;
}

double wavelengthAt(int position, double twoDAngstrom) {
    return twoDAngstrom * std::sin(position / 40.0 * std::numbers::pi / 180.0);
}

TEST(SimulatedUnit, ContinuumStartsAtTheDuaneHuntLimitOfTheTubeVoltage) {
    constexpr double twoD = 5.6402; // NaCl
    for (const char* kv : {"20", "25", "35"}) {
        const PhysicsOptions physics = unit({{"sim-tube-kv", kv}}).physics;
        const double noise = rateAt(physics, 40); // 2 degrees: far below the limit
        int first = 40;
        while (rateAt(physics, first) <= noise)
            ++first;
        const double lambdaMin = duaneHuntAngstrom(std::stod(kv));
        EXPECT_GT(wavelengthAt(first, twoD), lambdaMin) << kv << " kV";
        EXPECT_LE(wavelengthAt(first - 1, twoD), lambdaMin) << kv << " kV";
    }
}

TEST(SimulatedUnit, ContinuumFollowsKramersLaw) {
    constexpr double twoD = 5.6402;
    for (const char* kv : {"25", "35"}) {
        const PhysicsOptions physics = unit({{"sim-tube-kv", kv}}).physics;
        const double lambdaMin = duaneHuntAngstrom(std::stod(kv));
        const auto kramers = [&](double lambda) {
            return (lambda / lambdaMin - 1) / (lambda * lambda);
        };
        const double noise = rateAt(physics, 40);
        // Short wavelengths (0.59 to 0.79 angstroms), where the air absorbs next to nothing
        // and no line stands.
        const int reference = 280;
        for (int p = 240; p <= 320; p += 10) {
            const double measured =
                (rateAt(physics, p) - noise) / (rateAt(physics, reference) - noise);
            const double expected =
                kramers(wavelengthAt(p, twoD)) / kramers(wavelengthAt(reference, twoD));
            EXPECT_NEAR(measured, expected, 0.01 * expected) << kv << " kV at " << p / 20.0;
        }
    }
}

// Bearden and Burr: the Mo K shell binds at 20.000 keV, so at 19 kV the tube has no K lines
// and at the Mo K-alpha angle shows only its continuum, 42/29 of a Cu tube's (Kramers: ~ Z).
TEST(SimulatedUnit, KLinesNeedATubeVoltageAboveTheAnodesKEdge) {
    const auto moOverCu = [](const char* kv) {
        const auto rate = [&](const char* anode, int position) {
            const PhysicsOptions physics =
                unit({{"sim-anode", anode}, {"sim-crystal", "LiF"}, {"sim-tube-kv", kv}}).physics;
            return rateAt(physics, position) - rateAt(physics, 40);
        };
        const int kAlpha = 407; // 20.35 degrees
        return rate("Mo", kAlpha) / rate("Cu", kAlpha);
    };
    EXPECT_NEAR(moOverCu("19"), 42.0 / 29, 0.001);
    EXPECT_GT(moOverCu("21"), 1.5 * 42.0 / 29) << "weak just above the edge";
    EXPECT_GT(moOverCu("35"), 10 * 42.0 / 29);
}

// Counts for `seconds` with the arm at `position` and the detector at 480 V; the rate the
// apparatus reports.
double countedAt(Bench& bench, int position, int seconds) {
    const int hundredths = seconds * 100;
    bench.send({'V', 120, 'H', 'W', position >> 8, position & 0xFF, 'C', hundredths >> 8,
                hundredths & 0xFF});
    bench.waitFor('C', (seconds + 5) * 1000);
    for (const Reply& r : bench.replies())
        if (r.code == 'C')
            return r.value() / 100.0;
    ADD_FAILURE() << "no count";
    return 0;
}

// Non-paralysable dead time tau: the counter registers m = n / (1 + n tau) of a true rate n.
TEST(SimulatedUnit, CounterLosesWhatItsDeadTimeSays) {
    constexpr int kAlphaPeak = 635, seconds = 300;
    for (const double tauUs : {0.0, 100.0, 400.0}) {
        ApparatusOptions options = unit({{"sim-dead-time", std::to_string(tauUs)}});
        Bench bench(options);
        const double n = meanCountingRate(bench.apparatus.physicalSetup(), true, 480, kAlphaPeak,
                                          options.physics);
        ASSERT_GT(n, 1500) << "a rate where dead time shows";
        const double expected = n / (1 + n * tauUs * 1e-6);
        const double sigma = std::sqrt(expected / seconds);
        EXPECT_NEAR(countedAt(bench, kAlphaPeak, seconds), expected, 4 * sigma) << tauUs << " us";
    }
    EXPECT_EQ(ApparatusOptions{}.physics.deadTimeUs, 100.0) << "a Geiger-Mueller tube's by default";
}

TEST(SimulatedUnit, TubeCurrentDriftsAsSet) {
    constexpr int kAlphaPeak = 635, seconds = 300;
    Bench bench(unit({{"sim-drift", "20"}, {"sim-dead-time", "0"}}));
    const double first = countedAt(bench, kAlphaPeak, seconds); // centred on 150 s
    bench.wait(3600 * 1000 - 300 * 1000);
    const double later = countedAt(bench, kAlphaPeak, seconds); // centred on 3750 s
    const double expected = (1 + 0.2 * 3750 / 3600.0) / (1 + 0.2 * 150 / 3600.0);
    EXPECT_NEAR(later / first, expected, 5 * std::sqrt(2.0 / (first * seconds)) * expected);
    bench.wait(2100);
    int reported = -1;
    for (const Reply& r : splitReplies(bench.bytes()))
        if (r.code == 'I')
            reported = static_cast<int>(r.value());
    const double current = 85 * (1 + 0.2 * bench.now / 3600e3);
    EXPECT_NEAR(reported, current, 2.6) << "the reported current drifts too";
}

// The readings of a run over the K-alpha peak after the host has waited this long.
std::vector<std::string> readingsAfter(std::uint64_t seed, Millis idle) {
    ApparatusOptions options;
    options.seed = seed;
    Bench bench(options);
    bench.wait(idle); // idle reports come meanwhile, more the longer the host waits
    bench.send({'V', 120, 'H', 'T', 0x00, 0x0A, 'W', 0x02, 0x6C, 0x1B, 0x02, 0x8A, 'S', 0});
    bench.waitFor(3);
    std::vector<std::string> readings;
    for (const Reply& r : bench.replies())
        if (r.code == 'S')
            readings.push_back(r.payload);
    return readings;
}

TEST(SimulatedUnit, SeedGivesTheSameReadingsHoweverLongTheHostWaits) {
    const auto readings = readingsAfter(7, 1000);
    ASSERT_EQ(readings.size(), 31u);
    EXPECT_EQ(readingsAfter(7, 7300), readings);
    EXPECT_NE(readingsAfter(8, 1000), readings);
}

TEST(SimulatedUnit, OptionsRefuseWhatNoUnitHas) {
    const std::pair<std::string, std::string> refused[] = {
        {"sim-anode", "W"},  {"sim-crystal", "quartz"}, {"sim-tube-kv", "40"},
        {"sim-zero", "nan"}, {"sim-dead-time", "-1"},   {"sim-drift", "1e3"},
        {"seed", "-1"},      {"sim-zero", "0.1x"},
    };
    for (const auto& [name, text] : refused) {
        ApparatusOptions options;
        EXPECT_THROW(findSimulatorOption(name)->apply(options, text, "--" + name),
                     std::invalid_argument)
            << name << " " << text;
    }
}

} // namespace
} // namespace kavro::test
