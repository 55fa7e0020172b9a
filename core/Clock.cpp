#include "core/Clock.h"

#include <thread>

namespace kavro {

Millis SystemClock::now() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepFor(Millis ms) {
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::chrono::system_clock::time_point SystemClock::wallNow() const {
    return std::chrono::system_clock::now();
}

std::chrono::system_clock::time_point VirtualClock::wallNow() const {
    // A fixed calendar start keeps texts derived from it repeatable in tests.
    using namespace std::chrono;
    return system_clock::time_point{} + years(56) + milliseconds(now_.load());
}

} // namespace kavro
