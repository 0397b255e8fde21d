// What keeps the service safe on a desktop: the Host check, no CORS unless asked, nothing
// but GET and HEAD, caps on requests and connections, and timeouts.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "service_fixture.h"

namespace zelmora::serve::test {
namespace {

std::string Request(const std::string& target, const std::string& host,
                    const std::string& more = "", const std::string& method = "GET") {
    std::string request = method + " " + target + " HTTP/1.1\r\n";
    if (!host.empty()) request += "Host: " + host + "\r\n";
    return request + more + "\r\n";
}

class Safety : public ::testing::Test {
  protected:
    std::string Authority() const { return "127.0.0.1:" + std::to_string(service_.Port()); }
    int StatusFor(const std::string& request) {
        int fd = Connect(service_.Port());
        int status = StatusOf(Exchange(fd, request));
        close(fd);
        return status;
    }
    RunningService service_;
};

TEST_F(Safety, TheHostHeaderMustNameTheListenAddress) {
    std::string port = std::to_string(service_.Port());
    struct Case {
        std::string host;
        int status;
    };
    const Case cases[] = {
        {"127.0.0.1:" + port, 200},
        {"localhost:" + port, 200},
        {"LocalHost:" + port, 200},
        // A page of a name that its owner points at 127.0.0.1 (DNS rebinding).
        {"attacker.example:" + port, 421},
        {"127.0.0.1", 421},
        {"127.0.0.1:1" + port, 421},
        {"", 421},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(StatusFor(Request("/v1/code/100", c.host)), c.status);
    }
}

// A second service (another window, or zelmora-cli serve) cannot listen where one listens
// already: it is told so, instead of sharing the port and taking half of its connections.
TEST_F(Safety, APortThatAServiceHoldsIsNotTakenAgain) {
    ServiceOptions options = RunningService::Defaults();
    options.listen.port = service_.Port();
    options.folder = service_.Folder();
    HttpService second(options);
    EXPECT_THROW(second.Bind(), ServeError);
    EXPECT_EQ(StatusFor(Request("/v1/code/100-0001", Authority())), 200);
}

TEST_F(Safety, OnlyGetAndHeadAreAnswered) {
    int fd = Connect(service_.Port());
    std::string head = Exchange(fd, Request("/v1/code/100-0001", Authority(), "", "HEAD"), true);
    EXPECT_EQ(StatusOf(head), 200);
    close(fd);
    for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH"}) {
        SCOPED_TRACE(method);
        fd = Connect(service_.Port());
        std::string answer = Exchange(fd, Request("/v1/code/100", Authority(), "", method));
        EXPECT_EQ(StatusOf(answer), 405);
        EXPECT_NE(answer.find("Allow: GET, HEAD\r\n"), std::string::npos);
        close(fd);
    }
}

TEST_F(Safety, OverlongRequestsAreRefused) {
    std::string manyHeaders;
    for (int i = 0; i < 65; ++i) manyHeaders += "X-" + std::to_string(i) + ": 1\r\n";
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"target over 2048 bytes",
         Request("/v1/code/100?pad=" + std::string(2040, 'a'), Authority()), 414},
        {"request line over 8192 bytes",
         Request("/v1/code/100?pad=" + std::string(9000, 'a'), Authority()), 414},
        {"65 header lines", Request("/v1/code/100", Authority(), manyHeaders), 431},
        // A body left unread would be taken for the next request of the connection.
        {"a body", Request("/v1/code/100", Authority(), "Content-Length: 5\r\n") + "hello", 413},
        {"a chunked body",
         Request("/v1/code/100", Authority(), "Transfer-Encoding: chunked\r\n") + "0\r\n\r\n", 413},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StatusFor(c.request), c.status);
    }
}

TEST_F(Safety, CorsHeadersOnlyForTheNamedOrigin) {
    auto client = service_.Client();
    auto res = client.Get("/v1/code/100", {{"Origin", "https://forms.example"}});
    ASSERT_TRUE(res);
    EXPECT_FALSE(res->has_header("Access-Control-Allow-Origin"));

    ServiceOptions options = RunningService::Defaults();
    options.allowOrigin = "https://forms.example";
    RunningService open(options);
    auto openClient = open.Client();
    res = openClient.Get("/v1/code/100", {{"Origin", "https://forms.example"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "https://forms.example");
    res = openClient.Get("/v1/code/100", {{"Origin", "https://other.example"}});
    ASSERT_TRUE(res);
    EXPECT_FALSE(res->has_header("Access-Control-Allow-Origin"));
}

TEST(ConnectionCap, OneClientHoldsNoMoreThanItsShareOfConnections) {
    ServiceOptions options = RunningService::Defaults();
    options.connectionsPerClient = 4;
    RunningService service(options);
    std::string authority = "127.0.0.1:" + std::to_string(service.Port());
    std::vector<int> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(Connect(service.Port()));
        EXPECT_EQ(StatusOf(Exchange(held.back(), Request("/v1/code/100", authority))), 200);
    }
    int extra = Connect(service.Port());
    std::string refused = Exchange(extra, Request("/v1/code/100", authority));
    EXPECT_EQ(StatusOf(refused), 503);
    EXPECT_NE(refused.find("too many connections from 127.0.0.1"), std::string::npos);
    EXPECT_TRUE(ClosedWithin(extra, 10));
    close(extra);
    // A connection let go makes room for a new one, once its worker has seen it close:
    // asked until then (a refused try holds no room), however slowly a loaded machine gets
    // there: a fixed pause before one try may be too short.
    close(held.back());
    held.pop_back();
    int status = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (status != 200 && std::chrono::steady_clock::now() < end) {
        int next = Connect(service.Port());
        status = StatusOf(Exchange(next, Request("/v1/code/100", authority)));
        close(next);
        if (status != 200) usleep(20 * 1000);
    }
    EXPECT_EQ(status, 200);
    for (int fd : held) close(fd);
}

TEST_F(Safety, SilentAndIdleConnectionsAreClosedAfterTheTimeout) {
    // The fixture's timeout is 1 second.
    int silent = Connect(service_.Port());
    EXPECT_TRUE(ClosedWithin(silent, 10));
    close(silent);
    int idle = Connect(service_.Port());
    EXPECT_EQ(StatusOf(Exchange(idle, Request("/v1/code/100", Authority()))), 200);
    EXPECT_TRUE(ClosedWithin(idle, 10));
    close(idle);
}

}  // namespace
}  // namespace zelmora::serve::test
