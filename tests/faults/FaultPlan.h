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

    // The fault cuts the link for longer than the thread may wait: it must report it.
    bool mustLoseLink() const;
    std::string describe() const;
};

FaultPlan planFor(std::uint64_t seed);

} // namespace kavro::faults
