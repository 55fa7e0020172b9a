#pragma once

#include "core/Clock.h"
#include "sim/Apparatus.h"
#include "simtool/BenchInput.h"
#include "simtool/Pty.h"

namespace kavro {

enum class ServeEnd {
    Stopped,     // a byte arrived on stopFd (the signal descriptor)
    LinkDropped, // the drop fault fired: the caller hangs the tty up by closing it
};

// Runs the apparatus in real time behind the pty. While no client has the tty open the
// apparatus runs on and its replies go nowhere; each new open is a new connection. Lines
// of the bench input turn the bench meanwhile.
ServeEnd serve(Apparatus& apparatus, Pty& pty, Clock& clock, int stopFd, BenchInput& bench);

} // namespace kavro
