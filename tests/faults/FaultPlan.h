#pragma once

#include "FaultLine.h"
#include "scan/trecdata.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kavro::faults {

// One case of the matrix, all drawn from its seed: what the operator runs, and what goes
// wrong while it runs (times and byte indices count from the start of the operation).
struct FaultPlan {
    enum class Fault {
        None,
        DropByte,
        DuplicateByte,
        CorruptByte,
        LateReply,        // held back past the watchdog
        SilenceForAWhile, // bytes lost on the line, then it comes back
        SilenceForEver,
        ApparatusStop, // m, with or without the end of the run after it
        Reset,         // a power dip: the apparatus restarts at once
        PowerLoss,     // off for seconds
        Unplug,        // the converter pulled out and plugged back
    };
    static constexpr int faultKinds = 11;
    // Faults a case may have besides its main one.
    enum class Extra {
        Burst,         // a run of the apparatus's bytes lost (a receive overrun)
        NoiseInReply,  // stray bytes inside a reply
        ToApparatus,   // a byte of the thread's lost, changed or doubled on its way
        ShortWrite,    // the converter takes half of a message
        TimedOutWrite, // the converter takes none of a message before the time-out
    };
    static constexpr int extraKinds = 5;

    std::uint64_t seed = 0;
    bool scan = true; // else scalar measurements
    // scan
    std::int32_t angularStep = 1;
    std::int32_t dwellTenths = 1;
    std::vector<Roi> regions; // none: the whole span
    bool pauseAndResume = false;
    // scalar
    int counts = 1;
    std::int32_t countTimeHundredths = 10;

    Fault fault = Fault::None;
    LineFaults line;                         // the line's part of the fault, and its lateness
    long stopAfterSteps = -1;                // ApparatusStop
    bool stopWithoutEnd = false;             // ApparatusStop
    Millis powerLossAt = -1, powerOffMs = 0; // Reset, PowerLoss
    std::vector<Extra> extras;
    // The line's faults are armed before the first connection: they strike during the
    // connection, the hello and the image's read as much as during the operation.
    bool atConnection = false;
    // The disk is full at the record's first save.
    bool diskFullAtSave = false;

    // The longest the thread may stay silent about a silent apparatus: a run's bound with
    // the slowest step the matrix draws, and the idle watchdog, are both well below it.
    static constexpr Millis longerThanAnyWait = 16000;

    // Nothing goes wrong in this case.
    bool clean() const { return fault == Fault::None && extras.empty(); }
    // The fault cuts the link for longer than the thread may wait: it must report it.
    bool mustLoseLink() const;
    std::string describe() const;
};

FaultPlan planFor(std::uint64_t seed);

} // namespace kavro::faults
