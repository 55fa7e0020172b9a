#include "share/ShareAddress.h"

#include <charconv>

namespace kavro {

std::optional<ShareAddress> parseShareAddress(std::string_view text) {
    ShareAddress address;
    std::string_view portText = text;
    if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
        std::string_view host = text.substr(0, colon);
        if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
            host = host.substr(1, host.size() - 2);
        if (host.empty())
            return std::nullopt;
        address.host = std::string(host);
        portText = text.substr(colon + 1);
    }
    const auto end = portText.data() + portText.size();
    const auto parsed = std::from_chars(portText.data(), end, address.port);
    if (portText.empty() || parsed.ec != std::errc() || parsed.ptr != end || address.port < 0 ||
        address.port > 65535)
        return std::nullopt;
    return address;
}

bool isEveryInterface(const std::string& host) {
    return host == "0.0.0.0" || host == "::";
}

std::string reachableHost(const std::string& boundHost) {
    if (!isEveryInterface(boundHost))
        return boundHost.find(':') != std::string::npos ? "[" + boundHost + "]" : boundHost;
    return firstNetworkAddress().value_or("127.0.0.1");
}

} // namespace kavro
