#pragma once

#include <functional>

namespace kavro {

// Runs the window thread's events until `done` holds; false when it did not within `ms`
// milliseconds. For programs that drive the windows from outside (tests, benchmarks, the
// screenshot tool).
bool processEventsUntil(const std::function<bool()>& done, int ms);

} // namespace kavro
