#pragma once

#include "scalar/ScalarTable.h"
#include "scan/trecdata.h"

#include <memory>
#include <string>
#include <vector>

namespace kavro {

// A scan offered on the shared page, under the name its downloads carry (no extension).
struct SharedScan {
    std::string name;
    std::shared_ptr<const trecdata> record;
};

// A peak the evaluation found, as the page labels it.
struct SharedPeak {
    double armAngleDeg = 0;
    double heightCps = 0;
    std::string label; // "Cu Kα, n = 1", or empty when not identified
};

// Everything the shared page shows at one moment. A front end fills one, hands it to the
// server and never touches it again, so the server's threads read it without a lock.
struct ShareSnapshot {
    enum class Mode { scan, scalar };
    // What a student is told is going on, in the page's own words.
    enum class Phase { waiting, scanning, measuring, finished };
    Mode mode = Mode::scan;
    Phase phase = Phase::waiting;
    std::string state;         // the scan state as the main window words it
    bool running = false;      // readings are still coming in
    SharedScan current;        // the live scan; its record may be null before the first one
    bool currentSaved = false; // the live scan is the last of `saved`: listed once
    std::string comment;       // the scan's comment while the record has none yet
    std::vector<SharedScan> saved;
    std::vector<SharedPeak> peaks;
    ScalarTable scalar;               // the scalar window's table
    std::size_t scalarVariable = 0;   // what its chart draws against (independentVariables)
    double crystalSpacingPm = 282.01; // for the page's wavelength and energy axes
    char decimalSeparator = '.';      // of the text downloads
};

// What a student is told from `running`, the mode and what has been measured.
ShareSnapshot::Phase phaseOf(const ShareSnapshot& snapshot);

// What a scalar table's chart is best drawn against: the first variable whose column
// differs between results (the one the measurement went through), else the detector HV.
std::size_t varyingVariable(const ScalarTable& table);

// A private copy of a record, for a snapshot; the caller holds the record's lock.
std::shared_ptr<const trecdata> copyForSharing(const trecdata& record);

// The evaluation's peaks of a finished scan, labelled; the caller holds no lock (the
// record is a snapshot's own copy).
std::vector<SharedPeak> peaksForSharing(const trecdata& record, double crystalSpacingPm);

} // namespace kavro
