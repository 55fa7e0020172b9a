#include "core/Clock.h"
#include "sim/Apparatus.h"
#include "simtool/BenchInput.h"
#include "simtool/Options.h"
#include "simtool/Pty.h"
#include "simtool/Server.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <signal.h>
#include <sys/signalfd.h>
#include <system_error>
#include <unistd.h>

using namespace kavro;

namespace {

// SIGINT and SIGTERM arrive as readable bytes, so the serving loop ends between replies.
int stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0)
        return -1;
    std::signal(SIGPIPE, SIG_IGN);
    return signalfd(-1, &set, SFD_CLOEXEC);
}

} // namespace

int main(int argc, char** argv) {
    SimToolOptions options;
    std::unique_ptr<Apparatus> apparatus;
    try {
        options = parseOptions(argc, argv);
        if (options.help || options.version) {
            std::fputs(options.help ? usageText().c_str() : "kavro-sim " KAVRO_VERSION "\n",
                       stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        apparatus = std::make_unique<Apparatus>(options.apparatus);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kavro-sim: %s\n", e.what());
        return 2;
    }
    applyBench(*apparatus, options);
    if (options.trace)
        apparatus->setTrace(
            [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });

    try {
        const int stopFd = stopSignals();
        if (stopFd < 0)
            throw std::system_error(errno, std::generic_category(), "signalfd");
        SystemClock clock;
        BenchInput bench(STDIN_FILENO);
        // A dropped link is an unplugged converter: the host's tty hangs up for good and
        // the apparatus comes back on a new one (its path on a new line, --link follows).
        for (ServeEnd end = ServeEnd::LinkDropped; end == ServeEnd::LinkDropped;) {
            Pty pty;
            std::unique_ptr<StableLink> link;
            if (!options.linkPath.empty())
                link = std::make_unique<StableLink>(options.linkPath, pty.path());
            std::printf("%s\n", pty.path().c_str());
            std::fflush(stdout);
            end = serve(*apparatus, pty, clock, stopFd, bench);
        }
        ::close(stopFd);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kavro-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}
