#include "share/ShareSockets.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kavro::net {

namespace {

void makeNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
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

} // namespace

Socket listenOn(const std::string& host, int port, int backlog) {
    std::signal(SIGPIPE, SIG_IGN);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        throw std::runtime_error("not an address: " + host);
    const int fd = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    const int yes = 1;
    const bool listening =
        fd >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
        ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(fd, backlog) == 0;
    ::freeaddrinfo(found);
    if (!listening) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("in use, or not an address of this computer");
    }
    makeNonBlocking(fd);
    return fd;
}

int localPort(Socket listening) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    ::getsockname(int(listening), reinterpret_cast<sockaddr*>(&address), &size);
    return address.ss_family == AF_INET6
               ? ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port)
               : ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

Socket acceptOne(Socket listening, std::string& peerAddress) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    const int fd = ::accept(int(listening), reinterpret_cast<sockaddr*>(&address), &size);
    if (fd < 0)
        return noSocket;
    makeNonBlocking(fd);
    peerAddress = addressText(address);
    return fd;
}

std::ptrdiff_t receiveSome(Socket socket, char* into, std::size_t size) {
    for (;;) {
        const ssize_t got = ::recv(int(socket), into, size, 0);
        if (got >= 0)
            return got;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? receiveNothingYet : receiveFailed;
    }
}

bool sendAll(Socket socket, std::string_view bytes, std::chrono::milliseconds timeout) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(int(socket), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(std::size_t(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        pollfd room{int(socket), POLLOUT, 0};
        if (timeout.count() <= 0 || ::poll(&room, 1, int(timeout.count())) <= 0)
            return false;
    }
    return true;
}

void closeSocket(Socket socket) {
    ::close(int(socket));
}

void shutdownSending(Socket socket) {
    ::shutdown(int(socket), SHUT_WR);
}

std::vector<bool> waitReadable(const std::vector<Socket>& sockets,
                               std::chrono::milliseconds timeout) {
    std::vector<pollfd> watched;
    watched.reserve(sockets.size());
    for (const Socket socket : sockets)
        watched.push_back({int(socket), POLLIN, 0});
    std::vector<bool> ready(sockets.size(), false);
    if (::poll(watched.data(), watched.size(), int(timeout.count())) > 0)
        for (std::size_t i = 0; i < watched.size(); ++i)
            ready[i] = watched[i].revents != 0;
    return ready;
}

std::pair<Socket, Socket> socketPair() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        throw std::runtime_error("no socket pair for the server's wake-up");
    makeNonBlocking(ends[0]);
    makeNonBlocking(ends[1]);
    return {ends[0], ends[1]};
}

int raiseSocketLimit(int wanted) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 256;
    const rlim_t goal = std::min<rlim_t>(rlim_t(wanted), limit.rlim_max);
    if (limit.rlim_cur < goal) {
        limit.rlim_cur = goal;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    return int(std::min<rlim_t>(limit.rlim_cur, 1'000'000));
}

} // namespace kavro::net
