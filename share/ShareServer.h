#pragma once

#include "share/ShareAddress.h"
#include "share/ShareSnapshot.h"

#include <chrono>
#include <memory>
#include <string>

namespace kavro {

struct ShareLimits {
    int maxStudents = 200; // open pages (event streams) at once
    int maxWorkers = 256;  // answers being written at once; more wait their turn
    // A whole request must arrive within this time, and a client that takes nothing of an
    // answer for this long is dropped.
    std::chrono::milliseconds requestTime{5000};
    int perAddress = 16;   // connections of one client address (a laptop opens about 10)
    int maxWaiting = 1024; // connections waiting for their request; the oldest gives way
};

// The classroom's read-only web server: the page, scan.json, its server-sent events and the
// downloads, on threads of its own. Everything lives under a random secret in the address;
// only GET and HEAD are answered. Front ends hand it snapshots; publishing never waits on
// a client.
class ShareServer {
public:
    // Binds at once and starts serving; throws std::runtime_error saying why it cannot.
    explicit ShareServer(const ShareAddress& address, ShareLimits limits = {});
    ~ShareServer();
    ShareServer(const ShareServer&) = delete;
    ShareServer& operator=(const ShareServer&) = delete;

    int port() const;
    const std::string& boundHost() const;
    const std::string& secret() const;
    // The page's address with the secret, for a browser elsewhere on the network.
    std::string url() const;

    void publish(std::shared_ptr<const ShareSnapshot> snapshot);
    // Pages open now (each holds one event stream).
    int students() const;
    // Client connections open now, waiting for a request or being answered.
    int connections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kavro
