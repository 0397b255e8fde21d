/*
 * Checks how listen address text is parsed into host, port, IPv6 flag and loopback test, and how
 * it is written back as an authority.
 */
#include "serve/listen_address.h"

#include <gtest/gtest.h>

namespace zelmora::serve {
namespace {

TEST(ListenAddress, TakesNumericAddressesAndPorts) {
    struct Case {
        const char* text;
        const char* host;
        int port;
        bool ipv6, loopback;
        const char* authority;
    };
    const Case cases[] = {
        {"127.0.0.1:8080", "127.0.0.1", 8080, false, true, "127.0.0.1:8080"},
        {":9000", "127.0.0.1", 9000, false, true, "127.0.0.1:9000"},
        {"9000", "127.0.0.1", 9000, false, true, "127.0.0.1:9000"},
        {"127.1.2.3:0", "127.1.2.3", 0, false, true, "127.1.2.3:0"},
        {"[::1]:8747", "::1", 8747, true, true, "[::1]:8747"},
        {"192.168.1.5:8747", "192.168.1.5", 8747, false, false, "192.168.1.5:8747"},
        {"0.0.0.0:8747", "0.0.0.0", 8747, false, false, "0.0.0.0:8747"},
        {"[::]:8747", "::", 8747, true, false, "[::]:8747"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ListenAddress a = ParseListenAddress(c.text);
        EXPECT_EQ(a.host, c.host);
        EXPECT_EQ(a.port, c.port);
        EXPECT_EQ(a.ipv6, c.ipv6);
        EXPECT_EQ(a.Loopback(), c.loopback);
        EXPECT_EQ(a.Authority(a.port), c.authority);
    }
    EXPECT_EQ(ListenAddress().Authority(kDefaultPort), "127.0.0.1:8747");
}

// Only numeric hosts are taken, so names fail, as do ports over 65535, empty or named ports,
// unbracketed or unclosed IPv6, empty text and a three-part IPv4 address.
TEST(ListenAddress, RefusesNamesAndBadPorts) {
    for (const char* text : {"localhost:8747", "example.com:80", "127.0.0.1:65536", "127.0.0.1:",
                             "127.0.0.1:http", "::1:8747", "[::1]8747", "[::1", "", "1.2.3:80"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParseListenAddress(text), ServeError);
    }
}

}  // namespace
}  // namespace zelmora::serve
