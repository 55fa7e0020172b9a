#include "share/ShareSockets.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>
#include <stdexcept>

namespace kavro::net {

namespace {

// Winsock, started once for the process before its first socket.
void startWinsock() {
    static std::once_flag started;
    std::call_once(started, [] {
        WSADATA data{};
        if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
            throw std::runtime_error("Windows sockets cannot be started");
    });
}

SOCKET raw(Socket socket) {
    return SOCKET(socket);
}

void makeNonBlocking(SOCKET socket) {
    u_long yes = 1;
    ::ioctlsocket(socket, FIONBIO, &yes);
    // Not handed to the programs this one starts.
    ::SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
}

std::string addressText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text,
                    sizeof text);
    else if (address.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text,
                    sizeof text);
    return text;
}

bool waitWritable(SOCKET socket, std::chrono::milliseconds timeout) {
    WSAPOLLFD room{socket, POLLWRNORM, 0};
    return timeout.count() > 0 && ::WSAPoll(&room, 1, INT(timeout.count())) > 0;
}

} // namespace

Socket listenOn(const std::string& host, int port, int backlog) {
    startWinsock();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        throw std::runtime_error("not an address: " + host);
    const SOCKET socket = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    // SO_REUSEADDR would let another program bind the same port and take the class's
    // connections; exclusive use keeps it ours.
    const BOOL yes = TRUE;
    const bool listening =
        socket != INVALID_SOCKET &&
        ::setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
                     sizeof yes) == 0 &&
        ::bind(socket, found->ai_addr, int(found->ai_addrlen)) == 0 &&
        ::listen(socket, backlog) == 0;
    ::freeaddrinfo(found);
    if (!listening) {
        if (socket != INVALID_SOCKET)
            ::closesocket(socket);
        throw std::runtime_error("in use, or not an address of this computer");
    }
    makeNonBlocking(socket);
    return Socket(socket);
}

int localPort(Socket listening) {
    sockaddr_storage address{};
    int size = sizeof address;
    ::getsockname(raw(listening), reinterpret_cast<sockaddr*>(&address), &size);
    return address.ss_family == AF_INET6
               ? ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port)
               : ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

Socket acceptOne(Socket listening, std::string& peerAddress) {
    sockaddr_storage address{};
    int size = sizeof address;
    const SOCKET socket = ::accept(raw(listening), reinterpret_cast<sockaddr*>(&address), &size);
    if (socket == INVALID_SOCKET)
        return noSocket;
    makeNonBlocking(socket);
    peerAddress = addressText(address);
    return Socket(socket);
}

std::ptrdiff_t receiveSome(Socket socket, char* into, std::size_t size) {
    const int got = ::recv(raw(socket), into, int(std::min<std::size_t>(size, 1 << 30)), 0);
    if (got >= 0)
        return got;
    return ::WSAGetLastError() == WSAEWOULDBLOCK ? receiveNothingYet : receiveFailed;
}

bool sendAll(Socket socket, std::string_view bytes, std::chrono::milliseconds timeout) {
    while (!bytes.empty()) {
        const int sent =
            ::send(raw(socket), bytes.data(), int(std::min<std::size_t>(bytes.size(), 1 << 30)), 0);
        if (sent > 0) {
            bytes.remove_prefix(std::size_t(sent));
            continue;
        }
        if (sent < 0 && ::WSAGetLastError() != WSAEWOULDBLOCK)
            return false;
        if (!waitWritable(raw(socket), timeout))
            return false;
    }
    return true;
}

void closeSocket(Socket socket) {
    ::closesocket(raw(socket));
}

void shutdownSending(Socket socket) {
    ::shutdown(raw(socket), SD_SEND);
}

std::vector<bool> waitReadable(const std::vector<Socket>& sockets,
                               std::chrono::milliseconds timeout) {
    std::vector<WSAPOLLFD> watched;
    watched.reserve(sockets.size());
    for (const Socket socket : sockets)
        watched.push_back({raw(socket), POLLRDNORM, 0});
    std::vector<bool> ready(sockets.size(), false);
    if (watched.empty()) {
        ::Sleep(DWORD(timeout.count()));
        return ready;
    }
    if (::WSAPoll(watched.data(), ULONG(watched.size()), INT(timeout.count())) > 0)
        for (std::size_t i = 0; i < watched.size(); ++i)
            ready[i] = watched[i].revents != 0;
    return ready;
}

// Windows has no socketpair: two ends of a loopback connection.
std::pair<Socket, Socket> socketPair() {
    const Socket listening = listenOn("127.0.0.1", 0, 1);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(u_short(localPort(listening)));
    const SOCKET writer = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const bool connected =
        writer != INVALID_SOCKET &&
        ::connect(writer, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    Socket reader = noSocket;
    if (connected) {
        WSAPOLLFD waiting{raw(listening), POLLRDNORM, 0};
        std::string peer;
        if (::WSAPoll(&waiting, 1, 5000) > 0)
            reader = acceptOne(listening, peer);
    }
    closeSocket(listening);
    if (reader == noSocket) {
        if (writer != INVALID_SOCKET)
            ::closesocket(writer);
        throw std::runtime_error("no socket pair for the server's wake-up");
    }
    makeNonBlocking(writer);
    return {reader, Socket(writer)};
}

// A socket is a handle: no per-process limit to raise.
int raiseSocketLimit(int wanted) {
    return wanted;
}

} // namespace kavro::net
