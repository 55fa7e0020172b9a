#pragma once

#include "ScriptedLine.h"

namespace kavro::fuzz {

// Runs the control thread pass by pass on a virtual clock against a scripted line, from
// its first connection until the script has been played out, and the end of the thread.
// The number of passes is bounded by the script's length, so no input can hang it.
void runThread(const Script& script);

} // namespace kavro::fuzz
