#pragma once

#include "FaultPlan.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kavro::faults {

struct CaseResult {
    std::vector<std::string> failures; // empty when every invariant held
    Millis virtualMs = 0;              // how long the case ran on the virtual clock
    bool linkLost = false;
};

// Runs the plan's operation against the simulator with its fault, heals the line, and
// checks the thread's invariants. The folder holds the case's settings and record files.
// With trace, the apparatus prints every command and reply, with the time, to stderr.
CaseResult runCase(const FaultPlan& plan, const std::filesystem::path& folder, bool trace = false);

} // namespace kavro::faults
