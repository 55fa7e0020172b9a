#pragma once

namespace kavro::cli {

// Ctrl+C or a termination request (SIGTERM) sets a flag that the headless commands poll
// between passes of the thread. Installing again clears it.
void installInterruptHandler();
bool interrupted();
// Ctrl+Cs and termination requests since the program started; installing keeps it.
int interruptsSoFar();
// A SIGTERM came: the program is to end, also where a Ctrl+C would only end one stage.
bool terminationRequested();

} // namespace kavro::cli
