#pragma once

#include "core/CharacteristicLines.h"
#include "core/Crystals.h"
#include "sim/Anodes.h"

#include <cstddef>

namespace kavro {

// What the detector looks at besides the arm angle. The host never sends these to the
// apparatus (they are knobs and parts on the bench); the simulator takes them from the
// settings image the host committed last, or from tests and kavro-sim options.
struct PhysicalSetup {
    int radiator = 0; // radiatorNames index; 0: none, the crystal reflects the tube's beam
    int filter = 0;   // filterNames index; 0: none
    double filterThicknessMm = 0.0;
    int detectorPos = 0;       // index of "E. S. 13" .. "E. S. 30"
    double tubeCurrentUa = 85; // microamperes flowing
};

// The simulated unit itself: its tube and crystal, and the imperfections of a real one.
struct PhysicsOptions {
    std::size_t anode = 0;       // simulatedAnodes index; 0: Cu
    std::size_t crystal = 0;     // crystalTable index; 0: NaCl (200)
    double tubeVoltageKv = 35.0; // sets the continuum's short-wavelength limit
    // The arm reads this much more than its true angle (degrees of 2-theta), so every peak
    // stands this much higher in a scan.
    double armZeroOffsetDeg = 0.0;
    // Non-paralysable counter dead time; a Geiger-Mueller tube's is about 100 us. 0: ideal.
    double deadTimeUs = 100.0;
    double currentDriftPercentPerHour = 0.0; // the tube current's slow change while on
};

// Mean rate in counts per second of the photons the detector takes in (before its dead
// time) with the arm at position (0.05-degree steps of the arm's reading of 2-theta) and
// the detector high voltage as given.
double meanCountingRate(const PhysicalSetup& setup, bool hvOn, int hvVolts, int position,
                        const PhysicsOptions& physics = {});

// The rate a non-paralysable counter of this dead time registers at a true rate:
// m = n / (1 + n tau).
double countedRate(double trueRateCps, double deadTimeUs);

// The tube current after `hours` of running at a set current with the given drift.
double driftedTubeCurrentUa(double setUa, double driftPercentPerHour, double hours);

// Shortest wavelength of the continuum at a tube voltage (Duane-Hunt), in angstroms.
double shortestWavelength(double tubeVoltageKv);

// Fraction of the photons entering the detector that it counts at this high voltage.
double detectorEfficiency(int hvVolts);

// Detector angle 2-theta in degrees at which a crystal of spacing 2d (angstroms) reflects a
// wavelength in angstroms in the given order; 0 when no such reflection exists.
double braggTwoTheta(double wavelength, int order, double twoDAngstrom);

// The default unit's copper lines and NaCl crystal, in angstroms, from the tables the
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
