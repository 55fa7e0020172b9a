// The classroom server's limits and its address option, on loopback.
#include "share/ShareServer.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kavro {
namespace {

TEST(ShareAddress, ReadsPortAndOptionalAddress) {
    struct Case {
        const char* text;
        std::optional<std::pair<std::string, int>> expected;
    };
    for (const Case& c : std::initializer_list<Case>{{"8417", std::pair{"0.0.0.0", 8417}},
                                                     {"0", std::pair{"0.0.0.0", 0}},
                                                     {"127.0.0.1:0", std::pair{"127.0.0.1", 0}},
                                                     {"[::1]:8080", std::pair{"::1", 8080}},
                                                     {"", {}},
                                                     {":80", {}},
                                                     {"host:", {}},
                                                     {"65536", {}},
                                                     {"-1", {}},
                                                     {"80x", {}},
                                                     {"[::1]", {}}}) {
        const auto parsed = parseShareAddress(c.text);
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
        if (parsed)
            EXPECT_EQ(std::pair(parsed->host, parsed->port), *c.expected) << c.text;
    }
}

// A page beyond the limit is turned away and counted nowhere; one that leaves frees its place.
TEST(ShareServer, TurnsAwayPagesBeyondTheLimit) {
    ShareLimits limits;
    limits.maxStudents = 2;
    ShareServer server({"127.0.0.1", 0}, limits);
    const std::string events = "/" + server.secret() + "/events";
    std::atomic<bool> leave = false;
    std::vector<std::thread> pages;
    for (int i = 0; i < 2; ++i)
        pages.emplace_back([&] {
            httplib::Client client("127.0.0.1", server.port());
            client.Get(events.c_str(), [&](const char*, std::size_t) { return !leave.load(); });
        });
    for (int i = 0; i < 200 && server.students() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(server.students(), 2);
    httplib::Client third("127.0.0.1", server.port());
    const auto refused = third.Get(events.c_str());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    EXPECT_EQ(server.students(), 2);
    leave = true;
    // The pages leave at their next event; the server notices at the write after.
    for (int i = 0; i < 200 && server.students() > 0; ++i) {
        server.publish(std::make_shared<const ShareSnapshot>());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (std::thread& page : pages)
        page.join();
    EXPECT_EQ(server.students(), 0);
}

// A client that sends half a request and then nothing is dropped after the idle time,
// not held on to.
TEST(ShareServer, DropsAStalledClient) {
    ShareLimits limits;
    limits.idleSeconds = 1;
    ShareServer server({"127.0.0.1", 0}, limits);
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(std::uint16_t(server.port()));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(socket, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    const std::string half = "GET /" + server.secret() + "/scan.json HT";
    ASSERT_EQ(::send(socket, half.data(), half.size(), 0), ssize_t(half.size()));
    timeval wait{20, 0}; // far beyond the idle time: a hang shows as a timeout
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char reply[512];
    ssize_t got = 0;
    while ((got = ::recv(socket, reply, sizeof reply, 0)) > 0) {
    }
    EXPECT_EQ(got, 0) << "the server kept the stalled connection open";
    ::close(socket);
}

} // namespace
} // namespace kavro
