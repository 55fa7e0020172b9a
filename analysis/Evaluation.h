#pragma once

// The evaluation of angle scans: what the evaluation window, `kavro-cli analyse` and the
// Python module all call, so their figures agree. No Qt; fits through GSL.

#include "core/CharacteristicLines.h"
#include "core/Crystals.h"

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {
class trecdata;
}

namespace kavro::analysis {

// The x axes a spectrum can be drawn against.
enum class Axis { armAngle, braggAngle, wavelength, energy };

// Bragg's law with the arm angle as 2-theta (the detector turns twice the crystal's angle).
double braggAngleDeg(double armAngleDeg);
// lambda = 2 d sin(theta) / n, in pm.
double wavelengthPm(double armAngleDeg, double spacingPm, int order);
// E[keV] = 1239.842 / lambda[pm].
double energyKeV(double wavelengthPm);
double wavelengthOfEnergyPm(double energyKeV);
// The arm angle that reflects this wavelength in this order; empty when none does.
std::optional<double> armAngleOfWavelengthDeg(double wavelengthPm, double spacingPm, int order);
// The arm angle converted to the axis (degrees, pm or keV).
double axisValue(Axis axis, double armAngleDeg, double spacingPm, int order);

using Crystal = kavro::Crystal;
std::span<const Crystal> crystals();
// Case-insensitive; nullptr when unknown.
const Crystal* findCrystal(std::string_view name);

using CharacteristicLine = kavro::CharacteristicLine;
std::span<const std::string_view> anodes();
// Every line of the anode (case-insensitive); empty for an unknown anode.
std::vector<CharacteristicLine> linesOf(std::string_view anode);

// One scan as the evaluation sees it: the measured positions only, in increasing angle.
struct Spectrum {
    std::vector<double> armAngleDeg;
    std::vector<double> rateCps;
    double dwellS = 1.0;        // counts = rate * dwell
    double resolutionDeg = 0.1; // the angular step the scan was made at
    std::string anode;          // the anode the record names, empty if none
    std::string filter;         // the filter element the record names ("Ni"), empty if none
};
// The caller holds the record's lock.
Spectrum spectrumOf(const trecdata& record);

// How a counter loses counts: a non-paralysable one is dead for tau after each count it
// registers (m = n / (1 + n tau)); a paralysable one after every photon, counted or not
// (m = n e^(-n tau)), and registers at most 1 / (e tau).
enum class DeadTimeModel { nonParalysable, paralysable };
constexpr std::string_view deadTimeModelName(DeadTimeModel model) {
    return model == DeadTimeModel::paralysable ? "paralysable" : "non-paralysable";
}
std::optional<DeadTimeModel> deadTimeModelNamed(std::string_view name);

struct Options {
    // The crystal's spacing as a starting value: the lines are named by the pattern of their
    // angles and d is then measured from them, so a spacing a few per cent off still works.
    double spacingPm = 282.01; // NaCl (200)
    std::string anode;         // empty: the spectrum's anode, else "Cu"
    int order = 0;             // 1..3, or 0: every order 1..3 is tried
    // The counter's dead time; above 0 every rate m is corrected to the true rate n by the
    // dead-time model.
    double deadTimeS = 0.0;
    DeadTimeModel deadTimeModel = DeadTimeModel::nonParalysable;
    // A single line's FWHM in 2-theta as the slits make it: a peak must be of this width.
    double instrumentFwhmDeg = 0.3;
    // A crystal the class does not know: d is measured from the lines' pattern alone, and
    // spacingPm only breaks ties.
    bool unknownCrystal = false;
};

// What the evaluation refuses to take as a measurement (a dwell of zero, an angle outside
// 0..180 degrees, a negative rate); what() names the fault.
class NotAMeasurement : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

enum class Profile { gaussian, lorentzian, pseudoVoigt };
std::string_view profileName(Profile profile);

struct Identification {
    std::string anode;
    std::string line; // "Kα", "Kβ1", ...
    int order = 1;
    double tabulatedPm = 0.0;
    // "Cu Kα, n = 1"
    std::string label() const;
};

struct Peak {
    double centreDeg = 0.0; // arm angle 2-theta
    double centreUncertaintyDeg = 0.0;
    double fwhmDeg = 0.0;
    double heightCps = 0.0;     // above the background
    double netAreaCounts = 0.0; // above the background, in counts
    double netAreaUncertaintyCounts = 0.0;
    Profile profile = Profile::gaussian;
    double reducedChiSquare = 0.0;
    bool cut = false; // stands at the span's edge: the fit saw only part of it
    std::optional<Identification> line;
    // For the identified order (order 1 when unidentified), with the measured spacing and
    // the arm's fitted zero where lines were identified.
    double wavelengthPm = 0.0;
    double wavelengthUncertaintyPm = 0.0;
    double energyKeV = 0.0;
    double energyUncertaintyKeV = 0.0;
    // The resolution at the peak: its FWHM as a spread of wavelength and of energy.
    double resolutionPm = 0.0;
    double resolutionKeV = 0.0;
    // d = n lambda_line / (2 sin((2theta - zero) / 2)), for identified peaks only.
    std::optional<double> spacingPm;
    std::optional<double> spacingUncertaintyPm;
};

// A second reading of the same peaks that their angles fit as well and that nothing
// measured (Kα being the strongest line of its order, a filter absorbing Kβ, the Kα doublet's
// splitting) rules out: a single line family on an unknown crystal can be Kα of one spacing
// and Kβ1 of another.
struct OtherReading {
    std::vector<std::optional<Identification>> lines; // one a peak, in the peaks' order
    double spacingPm = 0.0;
    double spacingUncertaintyPm = 0.0;
    double armZeroDeg = 0.0;
    double armZeroUncertaintyDeg = 0.0;
};

struct Evaluation {
    std::vector<Peak> peaks; // in increasing angle
    // The spacing fitted across every identified peak together with the arm's zero, its
    // uncertainty including the zero's part (spacingZeroPartPm).
    std::optional<double> meanSpacingPm;
    std::optional<double> meanSpacingUncertaintyPm;
    std::optional<double> spacingZeroPartPm;
    // The arm's zero in 2-theta: the arm reads 2theta + zero. Fitted where at least two
    // lines were identified.
    std::optional<double> armZeroDeg;
    std::optional<double> armZeroUncertaintyDeg;
    std::optional<double> spacingZeroCorrelation;
    // cov(d, zero) in pm degrees, where the zero was fitted.
    std::optional<double> spacingZeroCovariance;
    // "the arm's zero stands 0.15 ± 0.01° off in 2θ: calibrate it in Setup" where the
    // zero stands clear of its uncertainty; else empty.
    std::string zeroNotice;
    // Where one line alone gave d: "the arm's zero is taken as 0 ± 0.10° in 2θ: one line
    // cannot fit it; u(d) includes it"; spacingZeroPartPm is then the assumed zero's share.
    std::string assumedZeroNotice;
    std::optional<OtherReading> otherReading;
    // Where a dead time was given: the largest correction n / m - 1 of any reading, by the
    // model named.
    std::optional<double> largestDeadTimeCorrection;
    DeadTimeModel deadTimeModel = DeadTimeModel::nonParalysable;
};
// Throws NotAMeasurement for what is no measurement.
Evaluation evaluate(const Spectrum& spectrum, const Options& options);

struct KEdge {
    std::string_view element;
    int z;
    double energyKeV;
};
// Z = 22 .. 42 at least.
std::span<const KEdge> kEdges();

struct Edge {
    double armAngleDeg = 0.0; // the fitted step's centre
    double armAngleUncertaintyDeg = 0.0;
    double wavelengthPm = 0.0;
    double wavelengthUncertaintyPm = 0.0;
    double energyKeV = 0.0;
    double energyUncertaintyKeV = 0.0;
    double stepHeight = 0.0;        // the rise of -ln T across the edge
    const KEdge* element = nullptr; // the nearest tabulated K edge, when one is near
};

struct Transmission {
    std::vector<double> armAngleDeg;             // where both scans have readings
    std::vector<double> transmission;            // I_filter / I_open
    std::vector<double> transmissionUncertainty; // from both readings' counts
    // The edge found as the steepest rise of -ln T, then fitted as a step.
    std::optional<Edge> edge;
    // The "filtered" scan holds clearly more than the "open" one, over all or over a few
    // readings together: not a filter's transmission (the scans swapped, a filter as the
    // open scan, or different tube settings).
    bool aboveOne = false;
};
// Throws NotAMeasurement for what is no measurement.
Transmission transmissionOf(const Spectrum& open, const Spectrum& filtered, const Options& options);

struct Ratio {
    double value = 0.0;
    double uncertainty = 0.0;
};
// The transmission at a peak of the open scan from the net peak areas of both scans: the
// counts within the peak over a straight background from the readings beside it.
std::optional<Ratio> transmissionOfPeak(const Spectrum& open, const Spectrum& filtered,
                                        const Peak& openPeak);
// The transmission at an arm angle, interpolated between the readings beside it; empty
// outside them.
std::optional<double> transmissionAt(const Transmission& transmission, double armAngleDeg);

} // namespace kavro::analysis
