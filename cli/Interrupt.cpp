#include "cli/Interrupt.h"

#include <csignal>

namespace kavro::cli {

namespace {
volatile std::sig_atomic_t interruptFlag = 0;

extern "C" void onInterrupt(int) {
    interruptFlag = 1;
}
} // namespace

void installInterruptHandler() {
    interruptFlag = 0;
    std::signal(SIGINT, onInterrupt);
}

bool interrupted() {
    return interruptFlag != 0;
}

} // namespace kavro::cli
