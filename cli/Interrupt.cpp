#include "cli/Interrupt.h"

#include <csignal>

namespace kavro::cli {

namespace {
volatile std::sig_atomic_t interruptFlag = 0;
volatile std::sig_atomic_t interruptCount = 0;
volatile std::sig_atomic_t terminateFlag = 0;

extern "C" void onInterrupt(int signal) {
    interruptFlag = 1;
    interruptCount = interruptCount + 1;
    if (signal == SIGTERM)
        terminateFlag = 1;
}
} // namespace

void installInterruptHandler() {
    interruptFlag = 0;
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
}

bool interrupted() {
    return interruptFlag != 0;
}

int interruptsSoFar() {
    return interruptCount;
}

bool terminationRequested() {
    return terminateFlag != 0;
}

} // namespace kavro::cli
