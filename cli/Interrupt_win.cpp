#include "cli/Interrupt.h"

#include <atomic>
#include <windows.h>

namespace kavro::cli {

namespace {
std::atomic<bool> interruptFlag{false};
std::atomic<int> interruptCount{0};
std::atomic<bool> terminateFlag{false};

// Runs on a thread of its own that the console starts. Ctrl+C and Ctrl+Break stop a scan as
// SIGINT does; closing the console window, logging off or shutting down end the program as
// SIGTERM does. For those Windows ends the process when this returns (or after about five
// seconds): it waits, so the main thread can save what was measured and exit first.
BOOL WINAPI onConsoleEvent(DWORD event) {
    interruptFlag = true;
    ++interruptCount;
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        return TRUE;
    terminateFlag = true;
    ::Sleep(INFINITE);
    return TRUE;
}
} // namespace

void installInterruptHandler() {
    interruptFlag = false;
    static const bool installed = ::SetConsoleCtrlHandler(onConsoleEvent, TRUE) != 0;
    (void)installed;
}

bool interrupted() {
    return interruptFlag;
}

int interruptsSoFar() {
    return interruptCount;
}

bool terminationRequested() {
    return terminateFlag;
}

} // namespace kavro::cli
