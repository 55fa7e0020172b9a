#pragma once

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

inline constexpr double tubeKAlpha = 1.5418; // angstroms, copper anode
inline constexpr double tubeKBeta = 1.3922;
inline constexpr double crystalTwoD = 5.64; // NaCl

} // namespace kavro
