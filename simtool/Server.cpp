#include "simtool/Server.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace kavro {

namespace {

// How often the absence of a client is looked at again, and the longest wait otherwise.
constexpr Millis noClientPoll = 10;
constexpr Millis longestWait = 50;
// A client that reads nothing does not make the simulator hoard its replies.
constexpr std::size_t unsentLimit = 64 * 1024;

class Connection {
public:
    Connection(Apparatus& apparatus, Pty& pty, Clock& clock)
        : apparatus_(apparatus), pty_(pty), clock_(clock) {}

    bool open() const { return open_; }

    void lookForClient() {
        if (!pty_.clientPresent())
            return;
        open_ = true;
        unsent_.clear();
        apparatus_.hostConnected(clock_.now());
    }

    void flush() {
        std::uint8_t buffer[512];
        while (std::size_t n = apparatus_.takeOutput(buffer, sizeof buffer))
            unsent_.insert(unsent_.end(), buffer, buffer + n);
        if (unsent_.size() > unsentLimit)
            unsent_.erase(unsent_.begin(), unsent_.end() - unsentLimit);
        while (!unsent_.empty()) {
            const ssize_t n = ::write(pty_.master(), unsent_.data(), unsent_.size());
            if (n <= 0) {
                if (n < 0 && errno == EIO)
                    clientGone();
                return;
            }
            unsent_.erase(unsent_.begin(), unsent_.begin() + n);
        }
    }

    bool wantsToWrite() const { return !unsent_.empty(); }

    void readFromClient() {
        std::uint8_t buffer[512];
        for (;;) {
            const ssize_t n = ::read(pty_.master(), buffer, sizeof buffer);
            if (n > 0) {
                apparatus_.receive(buffer, static_cast<std::size_t>(n), clock_.now());
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            clientGone(); // EIO: the client closed its end
            return;
        }
    }

    void clientGone() {
        open_ = false;
        apparatus_.hostDisconnected(clock_.now());
    }

private:
    Apparatus& apparatus_;
    Pty& pty_;
    Clock& clock_;
    bool open_ = false;
    std::vector<std::uint8_t> unsent_;
};

} // namespace

ServeEnd serve(Apparatus& apparatus, Pty& pty, Clock& clock, int stopFd, BenchInput& bench) {
    Connection connection(apparatus, pty, clock);
    for (;;) {
        const Millis now = clock.now();
        apparatus.advanceTo(now);
        if (!connection.open())
            connection.lookForClient();
        if (connection.open())
            connection.flush();
        if (connection.open() && apparatus.linkDropped()) {
            connection.clientGone();
            return ServeEnd::LinkDropped;
        }

        Millis wait = noClientPoll;
        if (connection.open()) {
            const auto next = apparatus.nextOutputAt();
            wait = next ? std::clamp<Millis>(*next - now, 0, longestWait) : longestWait;
        }
        // A negative descriptor is left out by poll: the ended bench input, the pty unopened.
        pollfd fds[3] = {{stopFd, POLLIN, 0}, {bench.fd(), POLLIN, 0}, {-1, 0, 0}};
        if (connection.open())
            fds[2] = {pty.master(),
                      static_cast<short>(POLLIN | (connection.wantsToWrite() ? POLLOUT : 0)), 0};
        if (::poll(fds, 3, static_cast<int>(wait)) < 0 && errno != EINTR)
            return ServeEnd::Stopped;
        if (fds[0].revents & POLLIN)
            return ServeEnd::Stopped;
        if (fds[1].revents)
            bench.readAvailable(apparatus);
        if (!connection.open())
            continue;
        if (fds[2].revents & POLLIN)
            connection.readFromClient();
        else if (fds[2].revents & (POLLHUP | POLLERR))
            connection.clientGone();
    }
}

} // namespace kavro
