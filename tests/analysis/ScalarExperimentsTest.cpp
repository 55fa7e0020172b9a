// The scalar experiments' fits on rows made from public physics with Poisson counts: a
// Geiger-Müller plateau, Beer-Lambert attenuation with NIST's mass attenuation
// coefficients, and a counter's dead time, non-paralysable and paralysable.
#include "analysis/Attenuation.h"
#include "analysis/CounterDeadTime.h"
#include "analysis/Evaluation.h"
#include "analysis/MassAttenuation.h"
#include "analysis/Plateau.h"
#include "sim/Poisson.h"
#include "support/ExperimentData.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace kavro::analysis {
namespace {

// Seconds per row. Most fits below are given this same time, so the counts behind a rate can be
// recovered: 2000 cps over 10 s is 20000 counts, known to about 141 counts or 14 cps.
constexpr double countTimeS = 10.0;

// Draws a whole number of counts for the time and divides it back to a rate, so at 10 s rates come
// in steps of 0.1 cps. The generator is taken by reference: successive rows get independent draws,
// and one seed fixes the whole series.
double counted(std::mt19937_64& rng, double meanCps, double timeS = countTimeS) {
    return double(poissonSample(rng, meanCps * timeS)) / timeS;
}

// The initialiser is positional, so its order must follow ScalarRow's members. Thickness is in mm
// and current in µA, as the attenuation and dead-time rows use them.
ScalarRow row(double hv, double thickness, double current, double rate,
              std::string filter = "none") {
    return {hv, "N/A", std::move(filter), "E. S. 20", thickness, current, rate};
}

// A pull is (fitted - true) / stated uncertainty. Over many seeds an unbiased fit with honest
// uncertainties gives a mean near 0 and an rms near 1; an rms well above 1 means the stated
// uncertainty is too small.
struct PullStats {
    double mean = 0, rms = 0;
};
PullStats pullsOf(int seeds, const std::function<double(std::uint64_t)>& pull) {
    PullStats s;
    for (int seed = 1; seed <= seeds; ++seed) {
        const double p = pull(std::uint64_t(seed));
        s.mean += p / seeds;
        // Holds the mean square until the root below. It is taken about zero, not about the mean,
        // so a bias raises it as well.
        s.rms += p * p / seeds;
    }
    s.rms = std::sqrt(s.rms);
    return s;
}

using test::plateauRateCps;

std::vector<ScalarRow> plateauRows(std::uint64_t seed, double stepV = 20) {
    std::mt19937_64 rng(seed);
    std::vector<ScalarRow> rows;
    // 280 to 760 V in steps of 20 gives 25 rows, which reach past both ends of the plateau.
    for (double hv = 280; hv <= 760; hv += stepV)
        rows.push_back(row(hv, 0, 80, counted(rng, plateauRateCps(hv))));
    return rows;
}

TEST(Plateau, FindsThePlateauItsSlopeAndTheWorkingVoltage) {
    for (const bool timeKnown : {true, false}) {
        SeriesOptions options;
        if (timeKnown)
            options.countTimeS = countTimeS;
        const PullStats slope = pullsOf(30, [&](std::uint64_t seed) {
            const PlateauFit fit = fitPlateau(plateauRows(seed), options);
            // The ends are held to one row step, 20 V. The working voltage stands a third of the
            // way along: 400 + 240 / 3 = 480.
            EXPECT_NEAR(fit.plateauStartV, 400, 20) << seed;
            EXPECT_NEAR(fit.plateauEndV, 640, 20) << seed;
            EXPECT_NEAR(fit.workingV, 480, 16) << seed;
            // An exact comparison is sound here because multiples of 4 of this size have no
            // rounding in a double.
            EXPECT_EQ(std::fmod(fit.workingV, 4.0), 0.0);
            // A missing threshold becomes 0 and fails the comparison instead of being
            // dereferenced.
            EXPECT_NEAR(fit.thresholdV.value_or(0), 360, 10) << seed; // half the plateau's rate
            return (fit.slopePercentPer100V - 3.0) / fit.slopeUncertaintyPercentPer100V;
        });
        // The mean of 30 unit pulls scatters by 1 / sqrt(30), about 0.18, so 0.5 is nearly three
        // of these. The same bounds apply with and without the counting time.
        EXPECT_LT(std::abs(slope.mean), 0.5) << "time known " << timeKnown;
        EXPECT_GT(slope.rms, 0.6);
        EXPECT_LT(slope.rms, 1.5);
    }
    // The last argument is the decimal separator, hence 2,97. Seed 1 fixes the digits; those of
    // the uncertainty are left open.
    const std::string text = plateauText(fitPlateau(plateauRows(1), {countTimeS}), ',');
    EXPECT_TRUE(text.starts_with("Plateau 400 to 640 V, slope 2,97 ± 0,")) << text;
    EXPECT_TRUE(text.ends_with(" % per 100 V: work at 480 V")) << text;
}

TEST(Plateau, RefusesWhatIsNoPlateauSeries) {
    const std::vector<ScalarRow> rows = plateauRows(1);
    std::vector<ScalarRow> mixed = rows;
    mixed[3].radiator = "Fe";
    // Six voltages from 300 to 400 V, enough to pass the minimum of five, so the refusal must come
    // from the shape of the curve.
    std::vector<ScalarRow> rising;
    for (double hv = 300; hv <= 400; hv += 20)
        rising.push_back(row(hv, 0, 80, plateauRateCps(hv) * countTimeS / countTimeS));
    struct Case {
        std::vector<ScalarRow> rows;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {{rows.begin(), rows.begin() + 3}, "5 different detector HVs; the table has 3"},
             {mixed, "the rows mix radiators (Fe, N/A)"},
             {rising, "no plateau among the rows"},
         }) {
        try {
            fitPlateau(c.rows, {countTimeS});
            // Reached only if the fit returned without throwing.
            ADD_FAILURE() << c.message;
        } catch (const NotAMeasurement& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(MassAttenuation, TheTableInterpolatesNistsRowsOnEachSideOfTheEdge) {
    // Rows of the table itself, and the coefficients at the tubes' lines by hand (log-log).
    EXPECT_DOUBLE_EQ(*tabulatedMassAttenuationCm2PerG("Ni", 10.0), 209.0);
    // Nickel's K edge, 8.333 keV, lies between this energy and the next. The coefficient jumps
    // there, so interpolating across the edge would spoil both values.
    EXPECT_NEAR(*tabulatedMassAttenuationCm2PerG("Ni", 8.0413), 48.83, 0.01); // Cu Kα
    EXPECT_NEAR(*tabulatedMassAttenuationCm2PerG("Ni", 8.9054), 279.1, 0.3);  // Cu Kβ
    // The edge energy itself belongs to the upper side: 1e-9 keV below it the coefficient is
    // 38.29, at it 278.4.
    EXPECT_NEAR(*tabulatedMassAttenuationCm2PerG("Cu", 8.979 - 1e-9), 38.29, 0.01);
    EXPECT_NEAR(*tabulatedMassAttenuationCm2PerG("Cu", 8.979), 278.4, 0.01);
    EXPECT_NEAR(*tabulatedMassAttenuationCm2PerG("Fe", 17.48), 37.33, 0.05); // Mo Kα
    // An energy or element the table does not cover gives an empty optional, so callers must test
    // before dereferencing.
    EXPECT_FALSE(tabulatedMassAttenuationCm2PerG("Ni", 25.0));
    EXPECT_FALSE(tabulatedMassAttenuationCm2PerG("Al", 8.0));
    EXPECT_DOUBLE_EQ(*densityGPerCm3("Ni"), 8.902);
}

// Beer-Lambert: R = R0 exp(-(mu/rho) rho x) + B.
std::vector<ScalarRow> attenuationRows(std::uint64_t seed, double muPerMm, double backgroundCps) {
    std::mt19937_64 rng(seed);
    std::vector<ScalarRow> rows{row(500, 0, 80, counted(rng, 2000 + backgroundCps))};
    // The limit lies just above 0.1 so that rounding in the repeated addition cannot drop the last
    // row. With the open beam this makes six rows.
    for (double x = 0.02; x <= 0.101; x += 0.02)
        rows.push_back(
            row(500, x, 80, counted(rng, 2000 * std::exp(-muPerMm * x) + backgroundCps), "Ni"));
    return rows;
}

TEST(Attenuation, MeasuresMuAgainstNistsCoefficientWithHonestUncertainty) {
    // Ni at Cu Kα: mu/rho = 48.83 cm^2/g (NIST, log-log between 8 and 8.333 keV).
    const double mu = 48.83 * 8.902 / 10; // 1/mm
    // At 0.1 mm the beam is down to 2000 exp(-4.347), about 26 cps, so a background of 20 cps
    // matters most in the thickest rows.
    for (const double background : {0.0, 20.0}) {
        const PullStats pulls = pullsOf(40, [&](std::uint64_t seed) {
            AttenuationOptions o;
            o.countTimeS = countTimeS;
            const AttenuationFit fit = fitAttenuation(attenuationRows(seed, mu, background), o);
            EXPECT_EQ(fit.element, "Ni");
            return (fit.muPerMm - mu) / fit.muUncertaintyPerMm;
        });
        EXPECT_LT(std::abs(pulls.mean), 0.5) << background;
        EXPECT_GT(pulls.rms, 0.6) << background;
        EXPECT_LT(pulls.rms, 1.4) << background;
    }
    AttenuationOptions o;
    o.countTimeS = countTimeS;
    o.armAngleDeg = 31.73; // Cu Kα on NaCl
    const AttenuationFit fit = fitAttenuation(attenuationRows(3, mu, 20), o);
    EXPECT_TRUE(fit.backgroundCps);
    EXPECT_NEAR(*fit.massAttenuationCm2PerG, 48.83, 4 * *fit.massAttenuationUncertaintyCm2PerG);
    // ln 2 / 43.47 is about 0.016 mm, less than the thinnest filter in the rows.
    EXPECT_NEAR(fit.halfValueMm, std::log(2) / mu, 3 * fit.halfValueUncertaintyMm);
    EXPECT_EQ(fit.lineName, "Cu Kα");
    EXPECT_NEAR(*fit.tabulatedCm2PerG, 48.83, 0.05);
    EXPECT_NE(attenuationText(fit, '.').find("(tabulated at Cu Kα: 48.8 cm²/g)"),
              std::string::npos);
    // Without the counting time the scatter sets the uncertainty: the same μ.
    const AttenuationFit unknownTime = fitAttenuation(attenuationRows(3, mu, 20), {});
    // The counting time may change the stated uncertainty but not the fitted value, hence the
    // tight relative tolerance.
    EXPECT_NEAR(unknownTime.muPerMm, fit.muPerMm, 1e-6 * mu);
}

TEST(Attenuation, RefusesOneThicknessMixedFiltersAndTooFewRows) {
    struct Case {
        std::vector<ScalarRow> rows;
        std::string message;
    };
    // Each table should fail for its own reason: the first has enough rows but one thickness, the
    // third two thicknesses but too few rows. The last also has a single thickness, yet the
    // message must name the missing filter.
    const std::vector<Case> cases{
        {{row(500, 0.02, 80, 900, "Ni"), row(500, 0.02, 80, 880, "Ni"),
          row(500, 0.02, 80, 905, "Ni")},
         "2 different filter thicknesses; the table has 1"},
        {{row(500, 0, 80, 2000), row(500, 0.02, 80, 900, "Ni"), row(500, 0.04, 80, 400, "Cu")},
         "the rows mix filters"},
        {{row(500, 0, 80, 2000), row(500, 0.02, 80, 900, "Ni")}, "at least 3 rows"},
        {{row(500, 0, 80, 2000), row(500, 0, 80, 2010), row(500, 0, 80, 1990)},
         "no row has a filter"},
    };
    for (const Case& c : cases) {
        try {
            fitAttenuation(c.rows, {});
            ADD_FAILURE() << c.message;
        } catch (const NotAMeasurement& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

std::vector<ScalarRow> deadTimeRows(std::uint64_t seed, DeadTimeModel model, double tauUs) {
    std::mt19937_64 rng(seed);
    std::vector<ScalarRow> rows;
    constexpr double cpsPerUa = 60;
    for (double current = 10; current <= 100; current += 10) {
        // The true rate is linear in the current, 600 to 6000 cps, so at 100 µs n tau runs from
        // 0.06 to 0.6. At the top a non-paralysable counter records 6000 / 1.6 = 3750 cps, a
        // paralysable one 6000 exp(-0.6), about 3293.
        const double n = cpsPerUa * current, x = n * tauUs * 1e-6;
        const double m = model == DeadTimeModel::paralysable ? n * std::exp(-x) : n / (1 + x);
        rows.push_back(row(500, 0, current, counted(rng, m)));
    }
    return rows;
}

TEST(CounterDeadTime, MeasuresTauInEitherModel) {
    for (const DeadTimeModel model : {DeadTimeModel::nonParalysable, DeadTimeModel::paralysable}) {
        const PullStats pulls = pullsOf(40, [&](std::uint64_t seed) {
            const DeadTimeFit fit = fitDeadTime(deadTimeRows(seed, model, 100), {countTimeS});
            // One fit carries a result for either model; the pull is taken from the one that made
            // the data.
            const DeadTimeModelFit& m = fit.of(model);
            return (m.deadTimeUs - 100) / m.deadTimeUncertaintyUs;
        });
        EXPECT_LT(std::abs(pulls.mean), 0.5) << deadTimeModelName(model);
        EXPECT_GT(pulls.rms, 0.6);
        EXPECT_LT(pulls.rms, 1.4);
    }
    const DeadTimeFit fit =
        fitDeadTime(deadTimeRows(1, DeadTimeModel::nonParalysable, 100), {countTimeS});
    // 6000 cps at 100 µA: n tau = 0.6, the rate 37.5 % below linear.
    EXPECT_NEAR(fit.highestRowBelowLinearPercent, 37.5, 2.0);
    EXPECT_EQ(fit.highestCurrentUa, 100);
    EXPECT_NE(deadTimeText(fit, '.').find("at 100 µA the rate is"), std::string::npos);
}

TEST(CounterDeadTime, RefusesTooFewCurrentsAndAZeroCurrent) {
    std::vector<ScalarRow> rows = deadTimeRows(1, DeadTimeModel::nonParalysable, 100);
    EXPECT_THROW(fitDeadTime({rows.begin(), rows.begin() + 3}, {}), NotAMeasurement);
    // A single zero current among ten otherwise good rows is enough for a refusal.
    rows[0].tubeCurrentUa = 0;
    EXPECT_THROW(fitDeadTime(rows, {}), NotAMeasurement);
    // Five rows at one current: different currents count, not rows.
    std::vector<ScalarRow> same(5, row(500, 0, 50, 2000));
    EXPECT_THROW(fitDeadTime(same, {}), NotAMeasurement);
}

} // namespace
} // namespace kavro::analysis
