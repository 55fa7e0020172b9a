#include "cli/Interrupt.h"

#include <csignal>

namespace kavro::cli {

namespace {
volatile std::sig_atomic_t interruptFlag = 0;
volatile std::sig_atomic_t terminateFlag = 0;

extern "C" void onInterrupt(int signal) {
    interruptFlag = 1;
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

bool terminationRequested() {
    return terminateFlag != 0;
}

} // namespace kavro::cli
