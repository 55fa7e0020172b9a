#pragma once

#include <string>
#include <vector>

namespace kavro::cli {

// kavro-cli analyse --duane-hunt KV:FILE.rtg [KV:FILE.rtg ...]: each scan's continuum
// limit at its tube voltage, and Planck's constant from two voltages or more. A file
// without KV: takes the voltage its comment gives ("35 kV"). Returns the exit status.
int runDuaneHunt(std::string_view command, const std::vector<std::string>& args);

} // namespace kavro::cli
