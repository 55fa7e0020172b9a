/*
 * Finds an IPv4 address by asking Windows for its adapters, then walking each usable adapter's
 * list of unicast addresses. Both lists lie inside the byte buffer, so it must stay alive and
 * unresized during the walk.
 */
#include "share/ShareAddress.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>
#include <vector>

namespace kavro {

std::optional<std::string> firstNetworkAddress() {
    ULONG size = 16384;
    std::vector<unsigned char> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    // The initial overflow value lets the first pass run. When the buffer is too small the call
    // writes the needed size into `size`, which the next pass allocates; the adapters may change
    // in between, hence up to three tries.
    for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        result = ::GetAdaptersAddresses(
            AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
            nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    if (result != NO_ERROR)
        return std::nullopt;
    for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter;
         adapter = adapter->Next) {
        if (adapter->OperStatus != IfOperStatusUp ||
            adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK)
            continue;
        for (auto* a = adapter->FirstUnicastAddress; a; a = a->Next) {
            const auto* ip = reinterpret_cast<const sockaddr_in*>(a->Address.lpSockaddr);
            if (ip->sin_family != AF_INET || (ntohl(ip->sin_addr.s_addr) >> 24) == 127)
                continue;
            char text[INET_ADDRSTRLEN];
            if (::inet_ntop(AF_INET, &ip->sin_addr, text, sizeof text))
                return std::string(text);
        }
    }
    return std::nullopt;
}

} // namespace kavro
