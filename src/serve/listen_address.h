#pragma once
// Where the service listens: "HOST:PORT", "[V6]:PORT" or ":PORT"/"PORT" for the loopback
// address 127.0.0.1.

#include <stdexcept>
#include <string>

namespace zelmora::serve {

inline constexpr int kDefaultPort = 8747;

// Bad --listen text or a failed bind; the message is for the user (UTF-8).
struct ServeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ListenAddress {
    std::string host = "127.0.0.1";  // a numeric address, without brackets
    int port = kDefaultPort;         // 0: any free port
    bool ipv6 = false;

    // host:port as a Host header names it ("[::1]:8747" for IPv6).
    std::string Authority(int boundPort) const;
    // True for 127.0.0.0/8 and ::1: only programs of this machine can connect.
    bool Loopback() const;
};

// Throws ServeError for anything but a numeric IPv4 or IPv6 address and a port 0..65535;
// names such as "localhost" are refused, since what they resolve to may change.
ListenAddress ParseListenAddress(const std::string& text);

}  // namespace zelmora::serve
