/*
 * Finds an IPv4 address by walking the linked list that getifaddrs allocates.
 */
#include "share/ShareAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace kavro {

std::optional<std::string> firstNetworkAddress() {
    std::optional<std::string> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return found;
    for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
        // An interface may carry no address, so null is tested before the family.
        if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET)
            continue;
        const in_addr ip = reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr;
        if ((ntohl(ip.s_addr) >> 24) == 127)
            continue;
        char text[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &ip, text, sizeof text)) {
            found = text;
            // Leaves the loop rather than the function, so the list still reaches freeifaddrs.
            break;
        }
    }
    freeifaddrs(list);
    return found;
}

} // namespace kavro
