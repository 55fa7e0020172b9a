#pragma once

#include "core/CharacteristicLines.h"
#include "core/Crystals.h"

namespace kavro {

// What the detector looks at besides the arm angle. The host never sends these to the
// apparatus (they are knobs and parts on the bench); the simulator takes them from the
// settings image the host committed last, or from tests and kavro-sim options.
struct PhysicalSetup {
    int radiator = 0; // radiatorNames index; 0: none, the crystal reflects the tube's beam
    int filter = 0;   // filterNames index; 0: none
    double filterThicknessMm = 0.0;
    int detectorPos = 0;    // index of "E. S. 13" .. "E. S. 30"
    int tubeCurrentUa = 85; // microamperes
};

// Mean counting rate in counts per second with the arm at position (0.05-degree steps of
// the detector angle 2-theta) and the detector high voltage as given.
double meanCountingRate(const PhysicalSetup& setup, bool hvOn, int hvVolts, int position);

// Fraction of the photons entering the detector that it counts at this high voltage.
double detectorEfficiency(int hvVolts);

// Detector angle 2-theta in degrees at which the crystal reflects a wavelength in
// angstroms in the given order; 0 when no such reflection exists.
double braggTwoTheta(double wavelength, int order);

// The copper tube's lines and the NaCl crystal, in angstroms, from the tables the
// evaluation identifies them by.
inline constexpr double tubeKAlpha1 = characteristicLines[0].wavelengthPm / 100.0;
inline constexpr double tubeKAlpha2 = characteristicLines[1].wavelengthPm / 100.0;
inline constexpr double tubeKAlpha = characteristicLines[2].wavelengthPm / 100.0; // weighted
inline constexpr double tubeKBeta = characteristicLines[3].wavelengthPm / 100.0;
inline constexpr double crystalTwoD = 2.0 * crystalTable[0].spacingPm / 100.0; // NaCl (200)
static_assert(characteristicLines[0].anode == "Cu" && characteristicLines[0].name == "Kα1" &&
              characteristicLines[1].name == "Kα2" && characteristicLines[2].name == "Kα" &&
              characteristicLines[3].name == "Kβ1" && crystalTable[0].name == "NaCl");

// The arm's angular resolution: the FWHM in 2-theta of a single line, set by the slits.
inline constexpr double armResolutionFwhmDeg = 0.30;

} // namespace kavro
