#include "share/ShareAddress.h"

#include <arpa/inet.h>
#include <charconv>
#include <ifaddrs.h>
#include <netinet/in.h>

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
    std::string found = "127.0.0.1";
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return found;
    for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
        if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET)
            continue;
        const in_addr ip = reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr;
        if ((ntohl(ip.s_addr) >> 24) == 127)
            continue;
        char text[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &ip, text, sizeof text)) {
            found = text;
            break;
        }
    }
    freeifaddrs(list);
    return found;
}

} // namespace kavro
