#include "sim/Physics.h"

#include "core/Elements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kavro {

namespace {

constexpr double hcKeVAngstrom = 12.3984;
constexpr double tubeVoltageKv = 35.0;
constexpr int referenceCurrentUa = 85; // the rates below are at this tube current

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
    double weight;
};
// K-alpha1 and K-alpha2 in their natural 2:1 ratio: the crystal separates them more with
// each order, so a higher order's K-alpha peak is wider than the arm's resolution.
constexpr std::array<Line, 3> tubeLines{
    {{tubeKAlpha1, 2.0 / 3.0}, {tubeKAlpha2, 1.0 / 3.0}, {tubeKBeta, 0.18}}};

// Reflected characteristic lines of the tube: first-order K-alpha peak height in counts
// per second and the fall with the order.
constexpr double braggPeakRate = 2500.0;
constexpr std::array<double, 3> orderIntensity{1.0, 0.22, 0.05};

double gaussian(double x, double centre, double fwhm) {
    const double sigma = fwhm / (2.0 * std::sqrt(2.0 * std::numbers::ln2));
    const double z = (x - centre) / sigma;
    return std::exp(-0.5 * z * z);
}

// Kramers' continuum reflected in first order, with the air path absorbing the long
// wavelengths: rises from the short-wavelength limit, then falls with the angle.
double bremsstrahlung(const PhysicalSetup& setup, double twoTheta) {
    constexpr double peakRate = 480.0;
    const double lambdaMin = hcKeVAngstrom / tubeVoltageKv;
    const double lambda = crystalTwoD * std::sin(radians(twoTheta / 2.0));
    if (lambda <= lambdaMin)
        return 0.0;
    const double r = lambda / lambdaMin;
    const double kramers = (r - 1.0) / (r * r);
    const double air = std::exp(-0.02 * lambda * lambda * lambda);
    return peakRate * kramers * air * filterTransmission(setup, energyOf(lambda));
}

double braggSpectrum(const PhysicalSetup& setup, double twoTheta) {
    double rate = bremsstrahlung(setup, twoTheta);
    for (const Line& line : tubeLines) {
        const double transmission = filterTransmission(setup, energyOf(line.wavelength));
        for (std::size_t n = 0; n < orderIntensity.size(); ++n) {
            const double centre = braggTwoTheta(line.wavelength, static_cast<int>(n) + 1);
            if (centre > 0)
                rate += braggPeakRate * line.weight * orderIntensity[n] * transmission *
                        gaussian(twoTheta, centre, armResolutionFwhmDeg);
        }
    }
    return rate;
}

// How well the tube's lines and continuum ionise the radiator's K shell.
double excitation(const ElementData& e) {
    double sum = 0.0;
    for (const Line& line : tubeLines) {
        const double energy = energyOf(line.wavelength);
        if (energy > e.kEdge)
            sum += line.weight * relativeAbsorption(e, energy);
    }
    return sum + 0.12 * (tubeVoltageKv - e.kEdge) / tubeVoltageKv;
}

double fluorescence(const PhysicalSetup& setup, const ElementData& e) {
    constexpr double fullRate = 4000.0;
    constexpr double kBetaShare = 0.12;
    constexpr double scatteredRate = 5.0;
    const double lines = (1.0 - kBetaShare) * filterTransmission(setup, e.kAlpha) +
                         kBetaShare * filterTransmission(setup, e.kBeta);
    return fullRate * excitation(e) * e.fluorescenceYield * lines +
           scatteredRate * filterTransmission(setup, energyOf(tubeKAlpha));
}

// The detector on its rail: inverse square of the distance from the radiator.
double distanceFactor(int detectorPos) {
    const double distance = firstDetectorPos + std::clamp(detectorPos, 0, detectorPosCount - 1);
    const double ratio = firstDetectorPos / distance;
    return ratio * ratio;
}

} // namespace

double braggTwoTheta(double wavelength, int order) {
    const double s = order * wavelength / crystalTwoD;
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

double meanCountingRate(const PhysicalSetup& setup, bool hvOn, int hvVolts, int position) {
    if (!hvOn)
        return 0.0;
    constexpr double detectorNoise = 0.5;
    const ElementData* radiator = element(setup.radiator);
    const double seen =
        radiator ? fluorescence(setup, *radiator) : braggSpectrum(setup, position / 20.0);
    const double current = std::max(setup.tubeCurrentUa, 0) / double(referenceCurrentUa);
    return detectorEfficiency(hvVolts) *
           (seen * current * distanceFactor(setup.detectorPos) + detectorNoise);
}

} // namespace kavro
