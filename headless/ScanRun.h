#pragma once

#include "headless/ControlSession.h"
#include "headless/FilterPlan.h"
#include "scan/trecdata.h"

#include <optional>
#include <string_view>
#include <vector>

namespace kavro {

// The settings an angle scan posts before it starts, as the main window's controls would,
// and the filter as the scalar window would.
struct ScanPlan : FilterPlan {
    std::optional<int> step;        // angular step in 0.05-degree units: 1, 2, 4 or 10
    std::optional<int> dwellTenths; // dwell time per step, tenths of a second
    std::optional<int> hvVolts;
};

// The angular step of a resolution in degrees (0.05, 0.1, 0.2 or 0.5); nullopt otherwise.
std::optional<int> angularStepFor(double degrees);

// Sets dwell, resolution and HV as the main window does and the filter as the scalar window
// does, switches the HV on, and puts the
// regions into the live record and the image. False after reporting.
bool prepareScan(ControlSession& session, std::string_view command, const ScanPlan& plan,
                 const std::vector<Roi>& regions);

// How a scan ended, in the order it is told: a lost link before an apparatus's stop before
// the user's interrupt.
enum class ScanOutcome { Completed, LinkLost, ApparatusStopped, Interrupted };

// Runs the scan to its end; an interrupt stops it (request 44) and waits for the stopped run.
ScanOutcome runScan(ControlSession& session);
// Runs until a started scan or arm move has ended, the same way.
void waitForIdle(ControlSession& session);

} // namespace kavro
