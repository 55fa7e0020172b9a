// Absorption edges and Moseley's law on transmission data made from Beer-Lambert with
// tabulated attenuation and Poisson counts, checked against the tabulated edges.
#include "analysis/Moseley.h"
#include "analysis/PeakTable.h"
#include "support/SimulatedSpectra.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numeric>

namespace kavro::analysis {
namespace {

constexpr double naclPm = 282.01;
constexpr double hcKeVPm = 1239.842;

// K edges (X-ray Data Booklet, Table 1-1), densities (CRC Handbook) and mass attenuation
// just below and above the edge (NIST XCOM, Hubbell and Seltzer, Table 3, rounded to two
// or three figures). Away from the edge the photoabsorption falls as E^-2.7.
struct Absorber {
    const char* symbol;
    int z;
    double edgeKeV;
    double densityGPerCm3;
    double muBelowCm2PerG, muAboveCm2PerG;
};
constexpr Absorber fe{"Fe", 26, 7.112, 7.874, 54, 408};
constexpr Absorber ni{"Ni", 28, 8.333, 8.908, 46, 340};
constexpr Absorber cu{"Cu", 29, 8.979, 8.96, 38, 278};
constexpr Absorber zn{"Zn", 30, 9.659, 7.14, 35, 254};
// The filter of a molybdenum tube, its edge at 14 degrees on NaCl where lambda^3 changes by
// a fifth per degree.
constexpr Absorber zr{"Zr", 40, 17.998, 6.51, 15, 100};

double energyAtKeV(double armAngleDeg) {
    return hcKeVPm / (2 * naclPm * std::sin(armAngleDeg / 2 * std::numbers::pi / 180));
}

double beerLambert(const Absorber& a, double thicknessMm, double energyKeV) {
    const double mu = (energyKeV >= a.edgeKeV ? a.muAboveCm2PerG : a.muBelowCm2PerG) *
                      std::pow(a.edgeKeV / energyKeV, 2.7);
    return std::exp(-mu * a.densityGPerCm3 * thicknessMm / 10);
}

// The transmission the counter sees at an arm angle: Beer-Lambert averaged over the
// instrument's angular resolution (a Gaussian of 0.12 degrees FWHM), which smooths the edge.
double seenTransmission(const Absorber& a, double thicknessMm, double armAngleDeg) {
    constexpr double sigmaDeg = 0.12 / 2.3548;
    double sum = 0, weights = 0;
    for (int k = -30; k <= 30; ++k) {
        const double u = k / 10.0, w = std::exp(-u * u / 2);
        sum += w * beerLambert(a, thicknessMm, energyAtKeV(armAngleDeg + u * sigmaDeg));
        weights += w;
    }
    return sum / weights;
}

// A smooth continuum as the tube gives it (Kramers: falling towards its 35 keV limit).
double continuumCps(double armAngleDeg) {
    const double e = energyAtKeV(armAngleDeg);
    return 600 * (35 / e - 1) / (35 / 8.0 - 1);
}

// An open scan and one behind the absorber (thick enough for a step of about 2 in -ln T)
// over `reachDeg` either side of its edge, at 0.1 degree and the given dwell.
std::pair<Spectrum, Spectrum> edgeScans(const Absorber& a, double dwellS, std::uint64_t seed,
                                        double reachDeg = 2) {
    const double edgeDeg = *armAngleOfWavelengthDeg(hcKeVPm / a.edgeKeV, naclPm, 1);
    const double thicknessMm =
        2.2 / ((a.muAboveCm2PerG - a.muBelowCm2PerG) * a.densityGPerCm3 / 10);
    const double from = edgeDeg - reachDeg, to = edgeDeg + reachDeg;
    Spectrum open = test::countedScan(continuumCps, from, to, 0.1, dwellS, seed);
    Spectrum filtered = test::countedScan(
        [&](double x) { return continuumCps(x) * seenTransmission(a, thicknessMm, x); }, from, to,
        0.1, dwellS, seed + 1000);
    filtered.filter = a.symbol;
    return {open, filtered};
}

TEST(AbsorptionEdge, FittedEnergyAgreesWithTheTableWithinItsStatedUncertainty) {
    struct Case {
        const Absorber& absorber;
        double dwellS;
        double reachDeg;
    };
    const Case cases[] = {
        {fe, 1.0, 2},  {ni, 1.0, 2}, {cu, 1.0, 2},
        {zn, 1.0, 2},  {zr, 1.0, 2}, // lambda^3 bends -ln T most here
        {ni, 0.1, 10},               // a tenth of a second, 20 degrees wide: none behind the filter
        {zr, 0.1, 4},
    };
    for (const Case& c : cases) {
        const Absorber& a = c.absorber;
        const std::string what = std::string(a.symbol) + " at " + std::to_string(c.dwellS) + " s";
        std::vector<double> pulls;
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            const auto [open, filtered] = edgeScans(a, c.dwellS, seed, c.reachDeg);
            const Transmission t = transmissionOf(open, filtered, {});
            ASSERT_TRUE(t.edge) << what << ", seed " << seed;
            ASSERT_GT(t.edge->energyUncertaintyKeV, 0) << what;
            EXPECT_LT(t.edge->energyUncertaintyKeV / a.edgeKeV, c.dwellS < 1 ? 0.012 : 0.006)
                << what;
            ASSERT_NE(t.edge->element, nullptr) << what;
            EXPECT_EQ(t.edge->element->element, std::string_view(a.symbol)) << what;
            pulls.push_back((t.edge->energyKeV - a.edgeKeV) / t.edge->energyUncertaintyKeV);
        }
        const double mean = std::accumulate(pulls.begin(), pulls.end(), 0.0) / pulls.size();
        const double rms = std::sqrt(
            std::inner_product(pulls.begin(), pulls.end(), pulls.begin(), 0.0) / pulls.size());
        // Unbiased, and the stated uncertainty matches the scatter over the seeds.
        EXPECT_LT(std::abs(mean), 0.5) << what;
        EXPECT_GT(rms, 0.6) << what;
        EXPECT_LT(rms, 1.5) << what;
        std::printf("%s: mean pull %+.2f, rms %.2f\n", what.c_str(), mean, rms);
    }
}

TEST(AbsorptionEdge, ShortDwellAcrossTheTubesLinesAndItsFiguresToTheirDigits) {
    // The default dwell of a class's scan, 20 to 40 degrees with copper's lines in it, 20 µm
    // of nickel: behind the filter most readings above the edge hold no count at all.
    PhysicalSetup nickel;
    nickel.filter = 6;
    nickel.filterThicknessMm = 0.02;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const Spectrum open = test::simulatedScan({}, 20, 40, 0.1, 0.1, seed);
        const Spectrum filtered = test::simulatedScan(nickel, 20, 40, 0.1, 0.1, seed + 100);
        const Transmission t = transmissionOf(open, filtered, {});
        ASSERT_TRUE(t.edge) << "seed " << seed;
        ASSERT_NE(t.edge->element, nullptr) << "seed " << seed;
        EXPECT_EQ(t.edge->element->element, "Ni") << "seed " << seed;
        EXPECT_NEAR(t.edge->energyKeV, ni.edgeKeV, 4 * t.edge->energyUncertaintyKeV + 0.01)
            << "seed " << seed;
        // Every uncertainty printed shows its own digits, none reads "± 0.0".
        const std::string text = edgeText(*t.edge, '.');
        EXPECT_EQ(text.find("± 0.0 "), std::string::npos) << text;
        EXPECT_EQ(text.find("± 0.00°"), std::string::npos) << text;
        EXPECT_EQ(text.find("± 0.000 "), std::string::npos) << text;
    }
}

TEST(AbsorptionEdge, EveryReadingCarriesItsCountingUncertainty) {
    const auto [open, filtered] = edgeScans(ni, 0.5, 3);
    const Transmission t = transmissionOf(open, filtered, {});
    ASSERT_EQ(t.transmissionUncertainty.size(), t.transmission.size());
    for (std::size_t i = 0; i < t.transmission.size(); ++i) {
        const double no = open.rateCps[i] * open.dwellS, nf = filtered.rateCps[i] * 0.5;
        const double expected =
            nf > 0 ? t.transmission[i] * std::sqrt(1 / nf + 1 / no) : 1 / no; // one count
        EXPECT_NEAR(t.transmissionUncertainty[i], expected, 1e-12 + 1e-9 * expected) << i;
    }
    EXPECT_FALSE(t.aboveOne);
    // The scans the other way round hold more behind the "filter" than in the open beam.
    EXPECT_TRUE(transmissionOf(filtered, open, {}).aboveOne);
}

TEST(LineTransmission, FromPeakAreasMatchesBeerLambertAtTheLine) {
    // Cu K-beta (8.905 keV, above Ni's edge) and K-alpha (8.048 keV, below it) through
    // 10 µm of nickel, on the continuum; the lines 0.25 degrees wide.
    const double thicknessMm = 0.010;
    const double kBetaDeg = *armAngleOfWavelengthDeg(hcKeVPm / 8.905, naclPm, 1);
    const double kAlphaDeg = *armAngleOfWavelengthDeg(hcKeVPm / 8.048, naclPm, 1);
    const auto lines = [&](double x) {
        const auto g = [&](double c, double h) {
            return h * std::exp(-4 * std::log(2.0) * std::pow((x - c) / 0.25, 2));
        };
        return continuumCps(x) + g(kBetaDeg, 400) + g(kAlphaDeg, 2000);
    };
    for (const auto& [lineDeg, lineKeV] : {std::pair{kBetaDeg, 8.905}, {kAlphaDeg, 8.048}}) {
        const double expected = beerLambert(ni, thicknessMm, lineKeV);
        std::vector<double> pulls;
        for (std::uint64_t seed = 1; seed <= 30; ++seed) {
            const Spectrum open = test::countedScan(lines, 26, 34, 0.1, 2.0, seed);
            const Spectrum filtered = test::countedScan(
                [&](double x) { return lines(x) * beerLambert(ni, thicknessMm, energyAtKeV(x)); },
                26, 34, 0.1, 2.0, seed + 500);
            Peak peak;
            peak.centreDeg = lineDeg;
            peak.fwhmDeg = 0.25;
            const auto t = transmissionOfPeak(open, filtered, peak);
            ASSERT_TRUE(t) << lineKeV;
            ASSERT_GT(t->uncertainty, 0);
            pulls.push_back((t->value - expected) / t->uncertainty);
        }
        const double rms = std::sqrt(
            std::inner_product(pulls.begin(), pulls.end(), pulls.begin(), 0.0) / pulls.size());
        EXPECT_LT(rms, 1.6) << lineKeV << " keV";
        EXPECT_GT(rms, 0.5) << lineKeV << " keV";
    }
}

TEST(LineTransmission, NeedsReadingsBesideThePeakForItsBackground) {
    const Spectrum open = test::countedScan(continuumCps, 30, 31, 0.1, 1.0, 1);
    Peak atTheEdge;
    atTheEdge.centreDeg = 30.1;
    atTheEdge.fwhmDeg = 0.2;
    EXPECT_FALSE(transmissionOfPeak(open, open, atTheEdge));
}

// Moseley's law from the tabulated K edges of Fe, Ni, Cu and Zn (X-ray Data Booklet): a
// straight line through sqrt(E) against Z gives a = 3.4844 sqrt(eV) (a^2 = 12.14 eV, near
// the Rydberg energy 13.6 eV) and sigma = 1.80.
constexpr double tabulatedSlope = 3.4844, tabulatedScreening = 1.7997;

TEST(Moseley, EdgesOfFourFiltersGiveTheTabulatedLine) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        std::vector<Spectrum> filtered;
        std::vector<std::string> names;
        // One open scan for all: over the four edges.
        const double from = *armAngleOfWavelengthDeg(hcKeVPm / zn.edgeKeV, naclPm, 1) - 2;
        const double to = *armAngleOfWavelengthDeg(hcKeVPm / fe.edgeKeV, naclPm, 1) + 2;
        const Spectrum open = test::countedScan(continuumCps, from, to, 0.1, 1.0, seed);
        for (const Absorber& a : {fe, ni, cu, zn}) {
            const double thicknessMm =
                2.2 / ((a.muAboveCm2PerG - a.muBelowCm2PerG) * a.densityGPerCm3 / 10);
            Spectrum f = test::countedScan(
                [&](double x) { return continuumCps(x) * seenTransmission(a, thicknessMm, x); },
                from, to, 0.1, 1.0, seed * 100 + std::uint64_t(a.z));
            f.filter = a.symbol;
            filtered.push_back(f);
            names.push_back(std::string(a.symbol) + ".rtg");
        }
        const Moseley m = moseleyOf(open, filtered, names, {});
        ASSERT_EQ(m.scans.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            ASSERT_TRUE(m.scans[i].point) << names[i];
            EXPECT_EQ(m.scans[i].name, names[i]);
        }
        EXPECT_EQ(m.scans[1].point->z, 28);
        ASSERT_TRUE(m.fit);
        const MoseleyFit& fit = *m.fit;
        EXPECT_NEAR(fit.slopeSqrtEv, tabulatedSlope, 3 * fit.slopeUncertaintySqrtEv);
        EXPECT_NEAR(fit.screening, tabulatedScreening, 3 * fit.screeningUncertainty);
        EXPECT_LT(fit.slopeUncertaintySqrtEv, 0.05);
        EXPECT_NEAR(fit.rydbergEv, fit.slopeSqrtEv * fit.slopeSqrtEv, 1e-9);
        EXPECT_NEAR(fit.rydbergEv, rydbergEnergyEv, 0.15 * rydbergEnergyEv);
        EXPECT_GT(fit.screening, 1.0);
        EXPECT_LT(fit.screening, 3.0);
    }
}

TEST(Moseley, FitOfExactEdgesAndItsLimits) {
    // Uncertainties alike in sqrt(E): the plain straight line through the table.
    const auto point = [](const char* element, int z, double keV) {
        return MoseleyPoint{element, z, keV, 0.001 * std::sqrt(keV)};
    };
    const std::vector<MoseleyPoint> exact{point("Fe", 26, 7.112), point("Ni", 28, 8.333),
                                          point("Cu", 29, 8.979), point("Zn", 30, 9.659)};
    const auto fit = fitMoseley(exact);
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->slopeSqrtEv, tabulatedSlope, 0.0005);
    EXPECT_NEAR(fit->screening, tabulatedScreening, 0.002);
    // The same element twice is no line; nor is one point.
    EXPECT_FALSE(fitMoseley(std::vector<MoseleyPoint>{exact[1], exact[1]}));
    EXPECT_FALSE(fitMoseley(std::span(exact).first(1)));
    // A scan without an edge or a known element leaves no point, and no fit from one.
    Spectrum unnamed;
    EXPECT_FALSE(moseleyPointOf(unnamed, Edge{}));
}

} // namespace
} // namespace kavro::analysis
