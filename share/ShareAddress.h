#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kavro {

// Where the shared page listens: "[ADDR:]PORT" as typed after --share; an IPv6 address in
// brackets. No address: every interface.
struct ShareAddress {
    std::string host = "0.0.0.0";
    int port = 0; // 0: any free port
};
std::optional<ShareAddress> parseShareAddress(std::string_view text);

// The host to print in the page's address: a bound host as it is, or for every interface
// the first non-loopback IPv4 address, so students on the network can reach it.
std::string reachableHost(const std::string& boundHost);

// The first IPv4 address of this computer outside 127.0.0.0/8, as text.
std::optional<std::string> firstNetworkAddress();

// True when the host stands for every interface ("0.0.0.0", "::").
bool isEveryInterface(const std::string& host);

} // namespace kavro
