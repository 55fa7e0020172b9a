#include "sim/Physics.h"

#include "core/Elements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

namespace kavro {

namespace {

// h c in keV angstrom (CODATA 2018: 1.239841984 keV nm).
constexpr double hcKeVAngstrom = 12.39841984;
constexpr double defaultTubeVoltageKv = PhysicsOptions{}.tubeVoltageKv;
constexpr double referenceCurrentUa = 85; // the rates below are at this tube current

double energyOf(double wavelength) {
    return hcKeVAngstrom / wavelength;
}
double degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}
double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// What the absorption and fluorescence need beyond the lines, in the order of elementLines.
struct ElementData {
    double kEdge;             // keV
    double kAlpha;            // keV
    double kBeta;             // keV
    double density;           // g/cm^3
    double muAboveEdge;       // mass attenuation just above the K edge, cm^2/g
    double fluorescenceYield; // K shell
};
struct Material {
    double density, muAboveEdge, fluorescenceYield;
};
constexpr std::array<Material, 8> materials{{
    {6.11, 520, 0.25}, // V
    {7.19, 480, 0.28}, // Cr
    {7.43, 440, 0.31}, // Mn
    {7.87, 410, 0.35}, // Fe
    {8.90, 380, 0.38}, // Co
    {8.91, 350, 0.41}, // Ni
    {8.96, 300, 0.44}, // Cu
    {7.14, 280, 0.47}, // Zn
}};
constexpr std::array<ElementData, 8> elementData = [] {
    std::array<ElementData, 8> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = {elementLines[i].kEdge, elementLines[i].kAlpha,   elementLines[i].kBeta,
                  materials[i].density,  materials[i].muAboveEdge, materials[i].fluorescenceYield};
    return out;
}();
static_assert(elementData.size() + 1 == radiatorNames.size());
static_assert(elementData.size() + 1 == filterNames.size());

constexpr double edgeJumpRatio = 7.5;
constexpr double photoExponent = 2.75; // photoabsorption falls roughly as E^-2.75

const ElementData* element(int index) {
    if (index < 1 || index > static_cast<int>(elementData.size()))
        return nullptr;
    return &elementData[static_cast<std::size_t>(index - 1)];
}

// Photoabsorption of an element relative to its value just above the K edge.
double relativeAbsorption(const ElementData& e, double energy) {
    const double falloff = std::pow(e.kEdge / energy, photoExponent);
    return energy >= e.kEdge ? falloff : falloff / edgeJumpRatio;
}

double filterTransmission(const PhysicalSetup& setup, double energy) {
    const ElementData* f = element(setup.filter);
    if (!f || !(setup.filterThicknessMm > 0))
        return 1.0;
    const double mu = f->muAboveEdge * relativeAbsorption(*f, energy) * f->density;
    return std::exp(-mu * setup.filterThicknessMm / 10.0);
}

struct Line {
    double wavelength;
    double weight; // per unit of the whole K-alpha doublet
};
using TubeLines = std::array<Line, 3>;

constexpr double lineAngstrom(std::string_view anode, std::string_view name) {
    for (const CharacteristicLine& line : characteristicLines)
        if (line.anode == anode && line.name == name)
            return line.wavelengthPm / 100.0;
    return 0.0;
}

// K-alpha1, K-alpha2 and K-beta1 at their tabulated relative intensities: the crystal
// separates the doublet more with each order, so a higher order's K-alpha peak is wider
// than the arm's resolution.
TubeLines tubeLines(const Anode& anode) {
    const double kAlpha = 1.0 + anode.intensities.kAlpha2PerKAlpha1;
    return {{{lineAngstrom(anode.name, "Kα1"), 1.0 / kAlpha},
             {lineAngstrom(anode.name, "Kα2"), anode.intensities.kAlpha2PerKAlpha1 / kAlpha},
             {lineAngstrom(anode.name, "Kβ1"), anode.intensities.kBeta1PerKAlpha1 / kAlpha}}};
}

const Anode& anodeOf(const PhysicsOptions& physics) {
    return simulatedAnodes.at(physics.anode);
}

double twoDOf(const PhysicsOptions& physics) {
    return 2.0 * crystalTable.at(physics.crystal).spacingPm / 100.0;
}

// The K lines grow with the overvoltage U/U_K - 1 to about its 1.63rd power (Green and
// Cosslett, Proc. Phys. Soc. 78, 1206 (1961)); scaled to 1 at the default tube voltage.
double lineExcitation(const Anode& anode, double tubeVoltageKv) {
    constexpr double exponent = 1.63;
    if (tubeVoltageKv <= anode.kEdgeKeV)
        return 0.0;
    return std::pow((tubeVoltageKv - anode.kEdgeKeV) / (defaultTubeVoltageKv - anode.kEdgeKeV),
                    exponent);
}

// Reflected characteristic lines of the tube: first-order K-alpha peak height in counts
// per second and the fall with the order.
constexpr double braggPeakRate = 2500.0;
constexpr std::array<double, 3> orderIntensity{1.0, 0.22, 0.05};

double gaussian(double x, double centre, double fwhm) {
    const double sigma = fwhm / (2.0 * std::sqrt(2.0 * std::numbers::ln2));
    const double z = (x - centre) / sigma;
    return std::exp(-0.5 * z * z);
}

// Kramers' continuum, I(lambda) ~ i Z (lambda / lambda_min - 1) / lambda^2, reflected in
// first order, with the air path absorbing the long wavelengths.
double bremsstrahlung(const PhysicalSetup& setup, const PhysicsOptions& physics, double twoTheta) {
    // Cu at the default voltage: 480 (r - 1) / r^2 counts per second, r = lambda / lambda_min.
    constexpr double copperRate = 480.0;
    constexpr int copper = 29;
    const double lambdaMin = shortestWavelength(physics.tubeVoltageKv);
    const double lambda = twoDOf(physics) * std::sin(radians(twoTheta / 2.0));
    if (lambda <= lambdaMin)
        return 0.0;
    const double scale = copperRate * anodeOf(physics).atomicNumber / copper *
                         std::pow(shortestWavelength(defaultTubeVoltageKv), 2);
    const double kramers = (lambda / lambdaMin - 1.0) / (lambda * lambda);
    const double air = std::exp(-0.02 * lambda * lambda * lambda);
    return scale * kramers * air * filterTransmission(setup, energyOf(lambda));
}

double braggSpectrum(const PhysicalSetup& setup, const PhysicsOptions& physics, double twoTheta) {
    double rate = bremsstrahlung(setup, physics, twoTheta);
    const Anode& anode = anodeOf(physics);
    const double lineStrength = lineExcitation(anode, physics.tubeVoltageKv);
    const double twoD = twoDOf(physics);
    for (const Line& line : tubeLines(anode)) {
        const double transmission = filterTransmission(setup, energyOf(line.wavelength));
        for (std::size_t n = 0; n < orderIntensity.size(); ++n) {
            const double centre = braggTwoTheta(line.wavelength, static_cast<int>(n) + 1, twoD);
            if (centre > 0)
                rate += braggPeakRate * lineStrength * line.weight * orderIntensity[n] *
                        transmission * gaussian(twoTheta, centre, armResolutionFwhmDeg);
        }
    }
    return rate;
}

// How well the tube's lines and continuum ionise the radiator's K shell.
double excitation(const PhysicsOptions& physics, const ElementData& e) {
    const Anode& anode = anodeOf(physics);
    const double lines = lineExcitation(anode, physics.tubeVoltageKv);
    double sum = 0.0;
    for (const Line& line : tubeLines(anode)) {
        const double energy = energyOf(line.wavelength);
        if (energy > e.kEdge)
            sum += lines * line.weight * relativeAbsorption(e, energy);
    }
    const double kv = physics.tubeVoltageKv;
    return sum + 0.12 * std::max(kv - e.kEdge, 0.0) / kv;
}

double fluorescence(const PhysicalSetup& setup, const PhysicsOptions& physics,
                    const ElementData& e) {
    constexpr double fullRate = 4000.0;
    constexpr double kBetaShare = 0.12;
    constexpr double scatteredRate = 5.0;
    const double lines = (1.0 - kBetaShare) * filterTransmission(setup, e.kAlpha) +
                         kBetaShare * filterTransmission(setup, e.kBeta);
    const TubeLines tube = tubeLines(anodeOf(physics));
    return fullRate * excitation(physics, e) * e.fluorescenceYield * lines +
           scatteredRate * filterTransmission(setup, energyOf(tube[0].wavelength));
}

// The detector on its rail: inverse square of the distance from the radiator.
double distanceFactor(int detectorPos) {
    const double distance = firstDetectorPos + std::clamp(detectorPos, 0, detectorPosCount - 1);
    const double ratio = firstDetectorPos / distance;
    return ratio * ratio;
}

} // namespace

double braggTwoTheta(double wavelength, int order, double twoDAngstrom) {
    const double s = order * wavelength / twoDAngstrom;
    if (order < 1 || s >= 1.0)
        return 0.0;
    return 2.0 * degrees(std::asin(s));
}

double detectorEfficiency(int hvVolts) {
    constexpr double threshold = 300, plateauStart = 400, plateauEnd = 600, slope = 0.0004;
    if (hvVolts <= threshold)
        return 0.0;
    if (hvVolts < plateauStart)
        return 0.5 * (1.0 - std::cos(std::numbers::pi * (hvVolts - threshold) /
                                     (plateauStart - threshold)));
    if (hvVolts <= plateauEnd)
        return 1.0;
    return 1.0 + slope * (hvVolts - plateauEnd);
}

double shortestWavelength(double tubeVoltageKv) {
    return hcKeVAngstrom / tubeVoltageKv;
}

double countedRate(double trueRateCps, double deadTimeUs) {
    return trueRateCps / (1.0 + trueRateCps * deadTimeUs * 1e-6);
}

double driftedTubeCurrentUa(double setUa, double driftPercentPerHour, double hours) {
    return std::max(setUa * (1.0 + driftPercentPerHour / 100.0 * hours), 0.0);
}

double meanCountingRate(const PhysicalSetup& setup, bool hvOn, int hvVolts, int position,
                        const PhysicsOptions& physics) {
    if (!hvOn)
        return 0.0;
    constexpr double detectorNoise = 0.5;
    const ElementData* radiator = element(setup.radiator);
    const double trueAngle = position / 20.0 - physics.armZeroOffsetDeg;
    const double seen = radiator ? fluorescence(setup, physics, *radiator)
                                 : braggSpectrum(setup, physics, trueAngle);
    const double current = std::max(setup.tubeCurrentUa, 0.0) / referenceCurrentUa;
    return detectorEfficiency(hvVolts) *
           (seen * current * distanceFactor(setup.detectorPos) + detectorNoise);
}

} // namespace kavro
