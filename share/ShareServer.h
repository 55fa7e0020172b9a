#pragma once

#include "share/ShareAddress.h"
#include "share/ShareSnapshot.h"

#include <memory>
#include <string>

namespace kavro {

struct ShareLimits {
    int maxStudents = 200;        // open pages (event streams) at once
    int maxWorkers = 256;         // connections served at once; more wait their turn
    int idleSeconds = 5;          // a silent or stalled connection is dropped after it
    std::size_t maxBodyBytes = 0; // a read-only server takes no request body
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

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kavro
