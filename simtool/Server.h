#pragma once

#include "core/Clock.h"
#include "sim/Apparatus.h"
#include "simtool/Pty.h"

namespace kavro {

// Runs the apparatus in real time behind the pty until a byte arrives on stopFd (the
// signal descriptor). While no client has the tty open the apparatus runs on and its
// replies go nowhere; each new open is a new connection.
void serve(Apparatus& apparatus, Pty& pty, Clock& clock, int stopFd);

} // namespace kavro
