#pragma once

#include "share/HttpRequest.h"
#include "share/ShareSockets.h"

#include <chrono>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kavro {

struct FrontLimits {
    std::chrono::milliseconds wholeRequest{5000}; // from connecting (or the last answer) to
                                                  // the request's empty line
    int perAddress = 16;   // connections of one client address, waiting or being answered
    int maxWaiting = 1024; // connections waiting for their request
    std::size_t maxHeadBytes = 8192;
};

// A client's connection: its socket, its address and what it sent beyond the request being
// answered (a pipelined next request).
struct Connection {
    net::Socket socket = net::noSocket;
    std::string peer;
    std::string received;
    std::chrono::steady_clock::time_point since;
    // Answered for the last time: what the client still sends is read and dropped until it
    // closes, so closing cannot reset the connection before the answer was read.
    bool closing = false;
};

// The server's front: one thread that accepts connections and reads each request whole under
// its deadline, so a slow or silent client holds no worker. Only complete requests go on, to
// `onRequest`, called on the front's thread (it must not wait). The oldest waiting connection
// gives way when too many wait, or too many of the same address are open.
class ConnectionFront {
public:
    using Handler = std::function<void(std::unique_ptr<Connection>, HttpRequest)>;

    ConnectionFront(net::Socket listening, FrontLimits limits, Handler onRequest);
    ~ConnectionFront(); // stops, and closes every connection it holds
    // Takes no more connections and hands on no more requests; answers still being written
    // may finish (their connections are closed then).
    void stop();
    ConnectionFront(const ConnectionFront&) = delete;
    ConnectionFront& operator=(const ConnectionFront&) = delete;

    // Done with an answer: keep-alive connections go back to waiting for the next request,
    // the others are closed. Callable from any thread.
    void finished(std::unique_ptr<Connection> connection, bool keepAlive);

    // Connections open now, waiting or being answered.
    int open() const;

private:
    void run();
    // False when the listener showed a connection but none could be taken.
    bool accept();
    void readFrom(std::list<std::unique_ptr<Connection>>::iterator at);
    void takeBack();
    bool dispatchIfComplete(std::unique_ptr<Connection>& connection);
    void drop(std::list<std::unique_ptr<Connection>>::iterator at);
    void forget(const std::string& peer);

    const net::Socket listening_;
    const FrontLimits limits_;
    const Handler onRequest_;
    std::pair<net::Socket, net::Socket> wakeUp_;

    // The front thread's own: connections waiting for a request, oldest first.
    std::list<std::unique_ptr<Connection>> waiting_;
    std::chrono::steady_clock::time_point listenAgain_{};

    mutable std::mutex mutex_;
    std::map<std::string, int> perAddress_;
    std::vector<std::unique_ptr<Connection>> returned_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace kavro
