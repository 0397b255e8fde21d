/*
 * Turns --listen text into a ListenAddress and answers two questions about it: the authority Host
 * headers must carry and whether the host is a loopback address. ParseListenAddress splits host
 * from port by the bracket form or the last colon, checks the port with ParsePort and the host
 * with inet_pton, so only numeric addresses pass; an empty host keeps the default 127.0.0.1.
 */
#include "serve/listen_address.h"

#include <arpa/inet.h>

namespace zelmora::serve {

std::string ListenAddress::Authority(int boundPort) const {
    // IPv6 hosts get brackets so the port's colon cannot be read as part of the address: "::1"
    // with port 8747 gives "[::1]:8747".
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(boundPort);
}

bool ListenAddress::Loopback() const {
    if (ipv6) {
        in6_addr a{};
        return inet_pton(AF_INET6, host.c_str(), &a) == 1 && IN6_IS_ADDR_LOOPBACK(&a);
    }
    in_addr a{};
    // The top byte of the address in host order is its first octet, so every 127.x.y.z counts; a
    // host that does not parse counts as not loopback.
    return inet_pton(AF_INET, host.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

namespace {

int ParsePort(const std::string& text, const std::string& whole) {
    // At most five digits keeps stoi from overflowing; "99999" passes here and is refused by the
    // range check below.
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        throw ServeError("--listen '" + whole + "': the port must be a number from 0 to 65535");
    int port = std::stoi(text);
    if (port > 65535)
        throw ServeError("--listen '" + whole + "': the port must be a number from 0 to 65535");
    return port;
}

}  // namespace

ListenAddress ParseListenAddress(const std::string& text) {
    ListenAddress address;
    std::string host, port;
    if (!text.empty() && text[0] == '[') {
        size_t close = text.find(']');
        // The colon must follow the bracket directly, so "[::1]" and "[::1]8747" are both refused.
        if (close == std::string::npos || text.compare(close, 2, "]:") != 0)
            throw ServeError("--listen '" + text + "': write an IPv6 address as [ADDRESS]:PORT");
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
        address.ipv6 = true;
    } else if (size_t colon = text.rfind(':'); colon != std::string::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    } else {
        // Text without a colon is all port: "8080" listens on the default host.
        port = text;
    }
    address.port = ParsePort(port, text);
    // The port is checked before the host; ":8080" leaves the host empty and keeps the default.
    if (host.empty()) return address;
    // Sized for an IPv6 address, the larger of the two kinds inet_pton may write.
    unsigned char buffer[sizeof(in6_addr)];
    if (inet_pton(address.ipv6 ? AF_INET6 : AF_INET, host.c_str(), buffer) != 1)
        throw ServeError("--listen '" + text +
                         "': give a numeric address such as 127.0.0.1 or [::1], not a name");
    address.host = host;
    return address;
}

}  // namespace zelmora::serve
