// The classroom server on loopback, against well-behaved and hostile clients.
#include "share/ShareServer.h"

#include "share/HttpRequest.h"
#include "share/ScanDocument.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kavro {
namespace {

using namespace std::chrono_literals;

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
        if (parsed) {
            EXPECT_EQ(std::pair(parsed->host, parsed->port), *c.expected) << c.text;
        }
    }
}

TEST(HttpRequest, ReadsTheLineAndTheHeadersItActsOn) {
    struct Case {
        const char* head;
        std::optional<std::tuple<std::string, bool, bool, std::string>> expected; // path,
                                                                                  // keep-alive,
                                                                                  // body, id
    };
    for (const Case& c : std::initializer_list<Case>{
             {"GET /a/b?x=1 HTTP/1.1\r\nHost: h\r\n\r\n", std::tuple{"/a/b", true, false, ""}},
             {"GET / HTTP/1.0\r\n\r\n", std::tuple{"/", false, false, ""}},
             {"GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", std::tuple{"/", true, false, ""}},
             {"GET / HTTP/1.1\r\nconnection: CLOSE\r\n\r\n", std::tuple{"/", false, false, ""}},
             {"GET /e HTTP/1.1\nLast-Event-ID:  42 \n\n", std::tuple{"/e", true, false, "42"}},
             {"GET / HTTP/1.1\r\nContent-Length: 5\r\n\r\n", std::tuple{"/", true, true, ""}},
             {"GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
              std::tuple{"/", true, true, ""}},
             {"GET / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", std::tuple{"/", true, false, ""}},
             {"GET x HTTP/1.1\r\n\r\n", {}},
             {"GET /\r\n\r\n", {}},
             {"GET / SPDY/3\r\n\r\n", {}},
             {"\r\n\r\n", {}}}) {
        const auto request = parseRequestHead(c.head);
        ASSERT_EQ(request.has_value(), c.expected.has_value()) << c.head;
        if (request) {
            EXPECT_EQ(std::tuple(request->path, request->keepAlive, request->hasBody,
                                 request->lastEventId),
                      *c.expected)
                << c.head;
        }
    }
}

// A raw client from a loopback address of its choosing (127.0.0.0/8 is all loopback), so
// tests can be several classroom laptops at once.
class RawClient {
public:
    RawClient(int port, const char* from = "127.0.0.1")
        : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in me{};
        me.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &me.sin_addr);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&me), sizeof me);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(std::uint16_t(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~RawClient() { ::close(socket_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    bool send(std::string_view bytes) {
        return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // What arrives until the server closes or `quiet` passes without a byte.
    std::string receive(std::chrono::milliseconds quiet = 20s) {
        std::string got;
        char bytes[65536];
        for (;;) {
            pollfd wait{socket_, POLLIN, 0};
            if (::poll(&wait, 1, int(quiet.count())) <= 0)
                return got;
            const ssize_t n = ::recv(socket_, bytes, sizeof bytes, 0);
            if (n <= 0) {
                closedByServer_ = true;
                return got;
            }
            got.append(bytes, std::size_t(n));
        }
    }
    bool closedByServer() const { return closedByServer_; }

private:
    int socket_;
    bool connected_ = false;
    bool closedByServer_ = false;
};

std::string get(const std::string& path, std::string_view more = "") {
    return "GET " + path + " HTTP/1.1\r\nHost: x\r\n" + std::string(more) + "\r\n";
}

int statusOf(const std::string& reply) {
    return reply.size() > 12 ? std::stoi(reply.substr(9, 3)) : 0;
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
        std::this_thread::sleep_for(50ms);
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
        std::this_thread::sleep_for(50ms);
    }
    for (std::thread& page : pages)
        page.join();
    EXPECT_EQ(server.students(), 0);
}

// The whole request must come within the time, however it trickles in; the answer to a
// client that gave up is the connection closed, and no worker was held meanwhile.
TEST(ShareServer, DropsClientsWhoseRequestDoesNotComeInTime) {
    ShareLimits limits;
    limits.requestTime = 1s;
    limits.maxWorkers = 1;
    ShareServer server({"127.0.0.1", 0}, limits);
    const std::string request = get("/" + server.secret() + "/scan.json");
    RawClient silent(server.port()), half(server.port()), trickle(server.port());
    ASSERT_TRUE(half.send(request.substr(0, 20)));
    std::thread trickling([&] {
        // A byte every 200 ms: each read is quick, the request never whole in time.
        for (std::size_t i = 0; i < 15 && trickle.send(request.substr(i, 1)); ++i)
            std::this_thread::sleep_for(200ms);
    });
    // Meanwhile a student is answered at once, though there is only one worker.
    httplib::Client student("127.0.0.1", server.port());
    const auto page = student.Get("/" + server.secret() + "/scan.json");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    for (RawClient* client : {&silent, &half, &trickle}) {
        EXPECT_EQ(client->receive(), "");
        EXPECT_TRUE(client->closedByServer());
    }
    trickling.join();
}

// Connections of one address are bounded: its oldest waiting connection gives way to a new
// one, and another address is not touched. When too many wait overall, the oldest goes.
TEST(ShareServer, TheOldestIdleConnectionGivesWay) {
    ShareLimits limits;
    limits.perAddress = 3;
    limits.maxWaiting = 5;
    ShareServer server({"127.0.0.1", 0}, limits);
    const std::string request = get("/" + server.secret() + "/scan.json");
    RawClient other(server.port(), "127.0.0.3");
    std::vector<std::unique_ptr<RawClient>> laptop;
    for (int i = 0; i < 3; ++i) {
        laptop.push_back(std::make_unique<RawClient>(server.port(), "127.0.0.2"));
        std::this_thread::sleep_for(20ms); // an order the server can see
    }
    for (int i = 0; i < 100 && server.connections() < 4; ++i)
        std::this_thread::sleep_for(20ms);
    ASSERT_EQ(server.connections(), 4);
    RawClient fourth(server.port(), "127.0.0.2");
    ASSERT_TRUE(fourth.send(request));
    EXPECT_EQ(statusOf(fourth.receive(2s)), 200);
    EXPECT_EQ(laptop[0]->receive(), "");
    EXPECT_TRUE(laptop[0]->closedByServer());
    ASSERT_TRUE(laptop[1]->send(request));
    EXPECT_EQ(statusOf(laptop[1]->receive(2s)), 200);

    // Now 5 wait (other, laptop 1 and 2, fourth): a sixth from elsewhere pushes out the
    // oldest, which is `other`.
    for (int i = 0; i < 100 && server.connections() != 4; ++i)
        std::this_thread::sleep_for(20ms);
    RawClient fifth(server.port(), "127.0.0.4"), sixth(server.port(), "127.0.0.5");
    ASSERT_TRUE(sixth.send(request));
    EXPECT_EQ(statusOf(sixth.receive(2s)), 200);
    EXPECT_EQ(other.receive(), "");
    EXPECT_TRUE(other.closedByServer());
}

// Without the secret, or with a wrong one of the right length, nothing but a short 404;
// the answer stays small however large the request.
TEST(ShareServer, AWrongSecretGetsASmall404) {
    ShareServer server({"127.0.0.1", 0}, {});
    std::string wrong = server.secret();
    for (std::string secret : {std::string(32, '0'), std::string(wrong).replace(31, 1, "x"),
                               std::string(wrong).replace(0, 1, "x"), std::string("")}) {
        const std::string bulky =
            get("/" + secret + "/scan.json", "X-Pad: " + std::string(3000, 'a') + "\r\n");
        RawClient client(server.port());
        ASSERT_TRUE(client.send(bulky));
        const std::string reply = client.receive();
        EXPECT_EQ(statusOf(reply), 404) << secret;
        EXPECT_LT(reply.size(), 200u) << secret;
    }
    RawClient right(server.port());
    ASSERT_TRUE(right.send(get("/" + server.secret() + "/scan.json")));
    EXPECT_EQ(statusOf(right.receive(2s)), 200);
}

// Pipelined requests are answered in order on the one connection; many byte ranges get the
// whole file once, never a copy per range.
TEST(ShareServer, AnswersPipelinedRequestsAndNoRangeBomb) {
    ShareServer server({"127.0.0.1", 0}, {});
    const std::string page = "/" + server.secret() + "/";
    RawClient pipelined(server.port());
    ASSERT_TRUE(pipelined.send(get(page + "scan.json") + get(page + "share.css") + "GET " + page +
                               "scan.json HTTP/1.1\r\nConnection: close\r\n\r\n"));
    const std::string replies = pipelined.receive();
    std::vector<std::size_t> starts;
    for (std::size_t at = replies.find("HTTP/1.1 "); at != std::string::npos;
         at = replies.find("HTTP/1.1 ", at + 1))
        starts.push_back(at);
    ASSERT_EQ(starts.size(), 3u) << replies;
    EXPECT_NE(replies.find("text/css", starts[1]), std::string::npos);
    EXPECT_TRUE(pipelined.closedByServer());

    httplib::Client client("127.0.0.1", server.port());
    const auto whole = client.Get(page + "chart.js");
    ASSERT_TRUE(whole);
    std::string ranges = "bytes=0-";
    for (int i = 0; i < 1000; ++i)
        ranges += ",0-";
    const auto ranged = client.Get(page + "chart.js", {{"Range", ranges}});
    ASSERT_TRUE(ranged);
    EXPECT_EQ(ranged->status, 200);
    EXPECT_EQ(ranged->body, whole->body);
}

std::shared_ptr<const ShareSnapshot> scanWith(int readings, double rateCps = 100) {
    auto record = std::make_shared<trecdata>(1, 600, 700, 0, 10);
    for (int i = 0; i < readings; ++i)
        record->storeReading(i, *toReal6(rateCps + i));
    auto s = std::make_shared<ShareSnapshot>();
    s->current.record = record;
    s->state = "Scanning";
    return s;
}

// What the next event of a page that saw `from` carries.
TEST(PageChanges, CarryOnlyWhatIsNew) {
    const PageState ten = pageState(*scanWith(10), 1);
    const PageState twelve = pageState(*scanWith(12), 2);
    const PageState replaced = pageState(*scanWith(12, 500), 3);
    struct Case {
        const PageState* from;
        const PageState& to;
        std::string readings; // what the event says about them
        bool conditions;
    };
    for (const Case& c :
         {Case{nullptr, ten, "\"from\":0,\"angles\":[30,30.05,", true},
          Case{&ten, twelve, "\"from\":10,\"angles\":[30.5,30.55],\"rates\":[110,111]", false},
          Case{&twelve, twelve, "\"from\":12,\"angles\":[],\"rates\":[]", false},
          Case{&twelve, ten, "\"from\":10,\"angles\":[],", false},
          Case{&twelve, replaced, "\"from\":0,\"angles\":[30,", false}}) {
        const std::string event = pageChanges(c.from, c.to);
        EXPECT_NE(event.find(c.readings), std::string::npos) << event;
        EXPECT_EQ(event.find("\"conditions\"") != std::string::npos, c.conditions) << event;
        EXPECT_EQ(event.find("\"state\"") != std::string::npos, c.from == nullptr) << event;
    }
}

// Events: the whole document first, then only the new readings, each with an id; a page
// that reconnects with the last id it saw is sent only what it missed.
TEST(ShareServer, EventsCarryWhatIsNewAndResumeFromTheirId) {
    ShareServer server({"127.0.0.1", 0}, {});
    server.publish(scanWith(10));
    const std::string events = "/" + server.secret() + "/events";
    RawClient page(server.port());
    ASSERT_TRUE(page.send(get(events)));
    std::string first = page.receive(1s);
    ASSERT_NE(first.find("\"from\":0,"), std::string::npos) << first;
    const auto idAt = first.rfind("id: ");
    ASSERT_NE(idAt, std::string::npos);
    const std::string id = first.substr(idAt + 4, first.find('\n', idAt) - idAt - 4);

    server.publish(scanWith(12));
    const std::string next = page.receive(1s);
    EXPECT_NE(next.find("\"from\":10,\"angles\":[30.5,30.55]"), std::string::npos) << next;
    EXPECT_EQ(next.find("\"conditions\""), std::string::npos) << next;

    server.publish(scanWith(15));
    RawClient back(server.port());
    ASSERT_TRUE(back.send(get(events, "Last-Event-ID: " + id + "\r\n")));
    const std::string missed = back.receive(1s);
    EXPECT_NE(missed.find("\"from\":10,\"angles\":[30.5,30.55,30.6,30.65,30.7]"), std::string::npos)
        << missed;
    RawClient unknown(server.port());
    ASSERT_TRUE(unknown.send(get(events, "Last-Event-ID: 99999\r\n")));
    EXPECT_NE(unknown.receive(1s).find("\"from\":0,"), std::string::npos);
}

// Each waiting connection is a descriptor: the limit is raised to what the server may hold,
// so connections beyond the old limit wait instead of failing to be accepted.
TEST(ShareServer, RaisesTheDescriptorLimitToWhatItMayUse) {
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    ASSERT_GE(original.rlim_max, 2000u) << "a system this small cannot show it";
    rlimit low = original;
    low.rlim_cur = 256; // as a session may start the program
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    ShareLimits limits;
    limits.maxWaiting = 1500;
    {
        ShareServer server({"127.0.0.1", 0}, limits);
        rlimit now{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
        EXPECT_GE(now.rlim_cur, rlim_t(limits.maxWaiting + limits.maxWorkers));
    }
    ::setrlimit(RLIMIT_NOFILE, &original);
}

// Workbooks asked for at once are all made whole (libxlsxwriter's time stamp is not safe
// to make on two threads at once: the sanitizer build sees the race this guards).
TEST(ShareServer, MakesWorkbooksAskedForAtOnce) {
    ShareServer server({"127.0.0.1", 0}, {});
    server.publish(scanWith(40));
    const std::string path = "/" + server.secret() + "/current.xlsx";
    std::vector<std::string> bodies(4);
    std::vector<std::thread> downloads;
    for (std::string& body : bodies)
        downloads.emplace_back([&] {
            httplib::Client client("127.0.0.1", server.port());
            if (const auto got = client.Get(path); got && got->status == 200)
                body = got->body;
        });
    for (std::thread& download : downloads)
        download.join();
    for (const std::string& body : bodies) {
        EXPECT_TRUE(body.starts_with("PK")) << "not a workbook";
        EXPECT_EQ(body.size(), bodies[0].size());
    }
}

} // namespace
} // namespace kavro
