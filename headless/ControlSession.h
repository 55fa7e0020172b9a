#pragma once

#include "control/TRS.h"
#include "core/Clock.h"
#include "headless/HeadlessWindowProcs.h"
#include "headless/SessionOptions.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kavro {

// What a front end supplies: where its messages go and whether the user asked to stop.
struct SessionHooks {
    // One message about the command named, e.g. "no apparatus answered on ...".
    std::function<void(std::string_view command, const std::string& message)> report;
    std::function<bool()> interrupted;
};

// Why a session could not go on; the front ends turn it into an exit status or an exception.
enum class SessionFailure { Interrupted, NoApparatus, LinkLost, Refused };

// The control thread without windows: its passes run on the calling thread, between
// which a command posts requests exactly as the windows do.
class ControlSession {
public:
    ControlSession(const SessionOptions& options, HeadlessWindowProcs& procs, SessionHooks hooks);
    ~ControlSession();
    ControlSession(const ControlSession&) = delete;
    ControlSession& operator=(const ControlSession&) = delete;

    TRS& trs() { return *trs_; }
    const TRS& trs() const { return *trs_; }
    // The one way a command posts a request, as the windows do.
    OperatorPort& port() { return port_; }
    // What a command reads of the thread: as it stood after the last pass.
    ThreadView view() const { return port_.view(); }
    Clock& clock() { return clock_; }
    bool interrupted() const { return hooks_.interrupted(); }
    void report(std::string_view command, const std::string& message) const {
        hooks_.report(command, message);
    }

    // Runs passes until done() holds (true), or the time runs out or, unless done()
    // handles it, the user's interrupt (false).
    bool runUntil(const std::function<bool()>& done, std::optional<Millis> timeout = {},
                  bool stopOnInterrupt = true);
    // Online, the settings image read and everything after the hello acknowledged.
    bool waitForApparatus();
    // waitForApparatus, saying why it failed: nullopt when online.
    std::optional<SessionFailure> connectOrReport(std::string_view command);
    // Why the settings before a measurement failed, saying so unless it was reported
    // already (a refused value).
    SessionFailure settingUpFailed(std::string_view command);
    // After a lost link: what the link said about it (unplugged, ...) and what to do.
    void reportLinkCause(std::string_view command) const;
    // False after reporting volts above the apparatus's HV limit, while that limit applies.
    bool hvWithinLimit(std::string_view command, int volts);
    // Nothing queued, awaiting acknowledgement or requested. The idle poll is left out:
    // an apparatus that answers it with a status reply keeps it outstanding most of the
    // time, and what a command waits for never depends on it.
    bool quiet() const;
    // Posts through the port and runs until it has been served; false on an interrupt or a
    // lost link.
    bool postAndWait(const std::function<void(OperatorPort&)>& post);
    // As a window's control does: posts the value (post is an OperatorPort call such as
    // &OperatorPort::postDwell) and waits; true at once when no value is given.
    template <class Value, class Post>
    bool postIfGiven(const std::optional<Value>& value, Post post) {
        if (!value)
            return true;
        return postAndWait([&](OperatorPort& port) { std::invoke(post, port, *value); });
    }
    // The end of the thread: HV off, a running run stopped, the image written back.
    void end();

private:
    // What to do about the link's error; a --port path that is not there is a typing error,
    // not an apparatus switched off.
    std::string remedyHere(const LinkError& cause) const;

    SystemClock clock_;
    SessionHooks hooks_;
    Millis timeout_;
    std::string deviceName_;
    std::string portPath_; // --port's path; empty for the other links
    std::unique_ptr<D2XXUnit> unit_;
    std::unique_ptr<TRS> trs_;
    OperatorPort port_;
    bool ended_ = false;
};

} // namespace kavro
