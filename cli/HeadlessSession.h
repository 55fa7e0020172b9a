#pragma once

#include "cli/DeviceOptions.h"
#include "cli/ExitStatus.h"
#include "cli/TerminalWindowProcs.h"
#include "control/TRS.h"
#include "core/Clock.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace kavro::cli {

// The control thread without windows: its passes run on the calling thread, between
// which a command posts requests exactly as the windows do. Ctrl+C is caught from its
// creation on.
class HeadlessSession {
public:
    explicit HeadlessSession(const DeviceOptions& options);
    ~HeadlessSession();

    TRS& trs() { return *trs_; }
    TerminalWindowProcs& procs() { return procs_; }
    Clock& clock() { return clock_; }

    // Runs passes until done() holds (true), or the time runs out or, unless done()
    // handles it, Ctrl+C (false).
    bool runUntil(const std::function<bool()>& done, std::optional<Millis> timeout = {},
                  bool stopOnInterrupt = true);
    // Online, the settings image read and everything after the hello acknowledged.
    bool waitForApparatus();
    // waitForApparatus, saying why it failed: nullopt when online, else the exit status.
    std::optional<int> connectOrReport(std::string_view command);
    // The exit status after the settings before a measurement failed, saying why unless it
    // was reported already (a refused option).
    int settingUpFailed(std::string_view command);
    // After a lost link: what the link said about it (unplugged, ...) and what to do.
    void reportLinkCause(std::string_view command) const;
    // False after reporting volts above the apparatus's HV limit, while that limit applies.
    bool hvWithinLimit(std::string_view command, int volts);
    // Nothing queued, awaiting acknowledgement or requested. The idle poll is left out:
    // an apparatus that answers it with a status reply keeps it outstanding most of the
    // time, and what a command waits for never depends on it.
    bool quiet() const;
    // Posts the bit and runs until it has been served; false on Ctrl+C or a lost link.
    bool postAndWait(int bit);
    // As a window's control does: writes the parameter, then posts its bit and waits; true
    // at once when no value is given.
    template <class Field, class Value>
    bool postIfGiven(Field& field, const std::optional<Value>& value, int bit) {
        if (!value)
            return true;
        field = *value;
        return postAndWait(bit);
    }
    // The end of the thread: HV off, a running run stopped, the image written back.
    void end();

private:
    SystemClock clock_;
    TerminalWindowProcs procs_;
    Millis timeout_;
    std::string deviceName_;
    std::unique_ptr<D2XXUnit> unit_;
    std::unique_ptr<TRS> trs_;
    bool ended_ = false;
};

} // namespace kavro::cli
