#pragma once

#include "control/OperatorPort.h"
#include "control/TRS.h"
#include "core/Clock.h"
#include "device/LinkChoice.h"
#include "gui/WindowThreadCalls.h"
#include "gui/WindowThreadProcs.h"

#include <filesystem>
#include <memory>

namespace kavro {

// The control thread as the windows own it: the link chosen on the command line, the
// thread object, and the window thread's service of its procedures.
class ControlThread {
public:
    // `windows` runs the procedures on the window thread; it must outlive this object.
    ControlThread(const LinkChoice& link, const std::filesystem::path& settingsPath,
                  const std::filesystem::path& safetyPath, WindowProcs& windows);
    ~ControlThread();

    void start();
    // Tells the thread to terminate and waits for its end, running the procedures it asks
    // for meanwhile.
    void terminateAndWait();

    OperatorPort& port() { return port_; }

private:
    SystemClock clock_;
    WindowThreadCalls calls_;
    WindowThreadProcs procs_;
    std::unique_ptr<D2XXUnit> unit_;
    std::unique_ptr<TRS> trs_;
    OperatorPort port_;
    bool started_ = false;
};

} // namespace kavro
