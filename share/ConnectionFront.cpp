/*
 * Runs one thread that waits on the client sockets together, gathers each request head and hands
 * complete ones to the handler. A connection leaves waiting_ for the handler and comes back
 * through finished(), which puts it in returned_ and wakes the thread to take it in again.
 * waiting_ belongs to that thread and needs no lock while it runs; perAddress_, returned_ and
 * stopping_ are shared under mutex_. A connection that is kept counts in perAddress_ until its
 * socket is closed.
 */
#include "share/ConnectionFront.h"

#include <algorithm>

namespace kavro {

using namespace std::chrono_literals;

// The thread starts in the last initialiser, and thread_ is declared last, so run() finds the
// other members already built.
ConnectionFront::ConnectionFront(net::Socket listening, FrontLimits limits, Handler onRequest)
    : listening_(listening), limits_(limits), onRequest_(std::move(onRequest)),
      wakeUp_(net::socketPair()), thread_([this] { run(); }) {}

// May be called again, as the destructor does after an explicit stop: joinable() is false by then.
// The front's own thread must not call it, as it cannot join itself.
void ConnectionFront::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    net::sendAll(wakeUp_.second, "x", 0ms);
    if (thread_.joinable())
        thread_.join();
}

ConnectionFront::~ConnectionFront() {
    stop();
    for (auto& connection : waiting_)
        net::closeSocket(connection->socket);
    for (auto& connection : returned_)
        net::closeSocket(connection->socket);
    net::closeSocket(wakeUp_.first);
    net::closeSocket(wakeUp_.second);
}

void ConnectionFront::finished(std::unique_ptr<Connection> connection, bool keepAlive) {
    std::lock_guard lock(mutex_);
    if (stopping_) {
        net::closeSocket(connection->socket);
        // Counted down here and not through forget(), which would lock mutex_ a second time.
        if (--perAddress_[connection->peer] <= 0)
            perAddress_.erase(connection->peer);
        return;
    }
    // Sending is shut down, but the socket stays open and counted until readFrom() sees the client
    // close or wholeRequest runs out.
    if (!keepAlive) {
        net::shutdownSending(connection->socket);
        connection->closing = true;
    }
    returned_.push_back(std::move(connection));
    net::sendAll(wakeUp_.second, "x", 0ms);
}

int ConnectionFront::open() const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& [peer, n] : perAddress_)
        count += n;
    return count;
}

void ConnectionFront::forget(const std::string& peer) {
    std::lock_guard lock(mutex_);
    if (--perAddress_[peer] <= 0)
        perAddress_.erase(peer);
}

void ConnectionFront::drop(std::list<std::unique_ptr<Connection>>::iterator at) {
    net::closeSocket((*at)->socket);
    forget((*at)->peer);
    waiting_.erase(at);
}

void ConnectionFront::run() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        takeBack();
        const auto now = std::chrono::steady_clock::now();
        // Both places that append to waiting_ set since to the current time first, so the front is
        // the oldest and the check can end at the first one still in time.
        while (!waiting_.empty() && now - waiting_.front()->since >= limits_.wholeRequest)
            drop(waiting_.begin());
        auto timeout = 1000ms;
        // The cast cuts off fractions of a millisecond, so 1ms is added: with 0.4ms left the wait
        // is 1ms and not 0, which would make the loop spin.
        if (!waiting_.empty())
            timeout = std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     waiting_.front()->since + limits_.wholeRequest - now) +
                                     1ms,
                                 1ms, 1000ms);
        // A listener that shows a connection none can be taken of (out of descriptors) is
        // left alone a moment, so the loop does not spin on it.
        const bool listen = now >= listenAgain_;
        std::vector<net::Socket> sockets{wakeUp_.first};
        if (listen)
            sockets.push_back(listening_);
        // This is 2 with the listener in the list and 1 without, so ready[first] belongs to the
        // first waiting connection.
        const std::size_t first = sockets.size();
        for (const auto& connection : waiting_)
            sockets.push_back(connection->socket);
        const std::vector<bool> ready =
            net::waitReadable(sockets, listen ? timeout : std::min(timeout, 100ms));
        if (ready[0]) {
            char drained[64];
            while (net::receiveSome(wakeUp_.first, drained, sizeof drained) > 0) {
            }
        }
        // The waiting list is walked in the order the sockets were given to the wait.
        auto at = waiting_.begin();
        for (std::size_t i = first; i < ready.size(); ++i) {
            // Taken before readFrom(), which may erase this element.
            const auto next = std::next(at);
            if (ready[i])
                readFrom(at);
            at = next;
        }
        // Accepting comes after the walk because it adds to and drops from waiting_, which would
        // break the match with ready.
        if (listen && ready[1] && !accept())
            listenAgain_ = std::chrono::steady_clock::now() + 100ms;
    }
}

bool ConnectionFront::accept() {
    // A bounded number each time, so waiting connections are read between bursts.
    for (int i = 0; i < 64; ++i) {
        auto connection = std::make_unique<Connection>();
        connection->socket = net::acceptOne(listening_, connection->peer);
        if (connection->socket == net::noSocket)
            return i > 0;
        connection->since = std::chrono::steady_clock::now();
        int sameAddress = 0;
        {
            std::lock_guard lock(mutex_);
            sameAddress = perAddress_[connection->peer];
        }
        if (sameAddress >= limits_.perAddress) {
            const auto oldest = std::ranges::find_if(
                waiting_, [&](const auto& c) { return c->peer == connection->peer; });
            if (oldest == waiting_.end()) {
                // Every connection of this address is being answered: it has enough.
                net::closeSocket(connection->socket);
                continue;
            }
            drop(oldest);
        }
        if (waiting_.size() >= std::size_t(limits_.maxWaiting))
            drop(waiting_.begin());
        {
            std::lock_guard lock(mutex_);
            ++perAddress_[connection->peer];
        }
        waiting_.push_back(std::move(connection));
    }
    return true;
}

void ConnectionFront::readFrom(std::list<std::unique_ptr<Connection>>::iterator at) {
    Connection& connection = **at;
    char bytes[4096];
    if (connection.closing) {
        const std::ptrdiff_t got = net::receiveSome(connection.socket, bytes, sizeof bytes);
        if (got == 0 || got == net::receiveFailed)
            drop(at);
        return;
    }
    // A waiting connection holds at most maxHeadBytes, so room is at least 1. With a limit of 8192
    // it can grow to 8193 bytes, the extra one showing that the head is too long.
    const std::size_t room = limits_.maxHeadBytes + 1 - connection.received.size();
    const std::ptrdiff_t got =
        net::receiveSome(connection.socket, bytes, std::min(room, sizeof bytes));
    if (got == net::receiveNothingYet)
        return;
    if (got <= 0) {
        drop(at);
        return;
    }
    connection.received.append(bytes, std::size_t(got));
    if (!requestHeadEnd(connection.received) && connection.received.size() <= limits_.maxHeadBytes)
        return;
    auto taken = std::move(*at);
    waiting_.erase(at);
    if (!dispatchIfComplete(taken)) {
        net::sendAll(taken->socket, responseHead(431, "text/plain", 0, false), 0ms);
        finished(std::move(taken), false);
    }
}

// True means the connection was passed on, to the handler or to finished(), and the caller must
// not use it again; false leaves it with the caller. Bytes past the head stay in received as the
// start of the next request.
bool ConnectionFront::dispatchIfComplete(std::unique_ptr<Connection>& connection) {
    const auto end = requestHeadEnd(connection->received);
    if (!end || *end > limits_.maxHeadBytes)
        return false;
    const auto request = parseRequestHead(std::string_view(connection->received).substr(0, *end));
    connection->received.erase(0, *end);
    if (!request) {
        net::sendAll(connection->socket, responseHead(400, "text/plain", 0, false), 0ms);
        finished(std::move(connection), false);
        return true;
    }
    onRequest_(std::move(connection), *request);
    return true;
}

void ConnectionFront::takeBack() {
    std::vector<std::unique_ptr<Connection>> returned;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that mutex_ is free when dispatchIfComplete() calls the handler or
        // finished(), which locks it.
        returned.swap(returned_);
    }
    for (auto& connection : returned) {
        connection->since = std::chrono::steady_clock::now();
        // A pipelined request that came with the last one is answered without waiting.
        if (connection->closing || !dispatchIfComplete(connection))
            waiting_.push_back(std::move(connection));
    }
}

} // namespace kavro
