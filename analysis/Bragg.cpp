#include "analysis/Evaluation.h"

#include <cmath>
#include <numbers>

namespace kavro::analysis {

namespace {
constexpr double hcKeVPm = 1239.842;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}
} // namespace

double braggAngleDeg(double armAngleDeg) {
    return armAngleDeg / 2.0;
}

double wavelengthPm(double armAngleDeg, double spacingPm, int order) {
    return 2.0 * spacingPm * std::sin(radians(braggAngleDeg(armAngleDeg))) / order;
}

double energyKeV(double wavelengthPm) {
    return hcKeVPm / wavelengthPm;
}

double wavelengthOfEnergyPm(double energyKeV) {
    return hcKeVPm / energyKeV;
}

std::optional<double> armAngleOfWavelengthDeg(double wavelengthPm, double spacingPm, int order) {
    const double s = order * wavelengthPm / (2.0 * spacingPm);
    if (order < 1 || !(s > 0.0) || s >= 1.0)
        return std::nullopt;
    return 2.0 * std::asin(s) * 180.0 / std::numbers::pi;
}

double axisValue(Axis axis, double armAngleDeg, double spacingPm, int order) {
    switch (axis) {
    case Axis::armAngle:
        return armAngleDeg;
    case Axis::braggAngle:
        return braggAngleDeg(armAngleDeg);
    case Axis::wavelength:
        return wavelengthPm(armAngleDeg, spacingPm, order);
    case Axis::energy:
        return energyKeV(wavelengthPm(armAngleDeg, spacingPm, order));
    }
    return armAngleDeg;
}

} // namespace kavro::analysis
