#pragma once

// The little the share server needs of the operating system's sockets, so the server itself
// is the same on every system. Every socket handed out is non-blocking.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavro::net {

using Socket = std::intptr_t;
inline constexpr Socket noSocket = -1;

// Listens on host:port (port 0: any free one) with a bounded queue of waiting connections;
// throws std::runtime_error saying why it cannot. Writes to a vanished peer must not end
// the program: the first call also sees to that.
Socket listenOn(const std::string& host, int port, int backlog);
int localPort(Socket listening);

// A waiting connection and its peer's address as text; noSocket when none waits.
Socket acceptOne(Socket listening, std::string& peerAddress);

// Bytes read (> 0); 0 when the peer closed; receiveNothingYet when nothing is there now;
// receiveFailed when the connection broke.
inline constexpr std::ptrdiff_t receiveNothingYet = -1;
inline constexpr std::ptrdiff_t receiveFailed = -2;
std::ptrdiff_t receiveSome(Socket socket, char* into, std::size_t size);

// All of `bytes`; false when the connection broke or the peer took nothing for `timeout`.
bool sendAll(Socket socket, std::string_view bytes, std::chrono::milliseconds timeout);

void closeSocket(Socket socket);
// Sends the end of the stream; what the peer still sends can be read.
void shutdownSending(Socket socket);

// Waits until one of `sockets` can be read (or has closed), at most `timeout`; the
// result's flags say which, in the same order.
std::vector<bool> waitReadable(const std::vector<Socket>& sockets,
                               std::chrono::milliseconds timeout);

// Two connected sockets: a byte sent into the second makes the first readable (a waiting
// loop's wake-up).
std::pair<Socket, Socket> socketPair();

// Raises the process's limit of open sockets towards `wanted`, as far as the system lets
// it; the limit now.
int raiseSocketLimit(int wanted);

} // namespace kavro::net
