#pragma once

namespace kavro::cli {

// Ctrl+C sets a flag that the headless commands poll between passes of the thread.
void installInterruptHandler();
bool interrupted();

} // namespace kavro::cli
