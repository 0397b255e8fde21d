// The HTTP server the window loads from its plugin when it starts the service: every request
// reaches the service's handler on a worker, inside the handler's Work and Connection, and
// the handler's refusals and failures make the answers.

#include <gtest/gtest.h>
#include <httplib.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "io_plugin/io_loader.h"
#include "serve/http_transport.h"

namespace zelmora::io_plugin {
namespace {

thread_local bool tlsInWork = false;
thread_local bool tlsInConnection = false;

// Answers with what it was asked and where it was asked it.
class EchoHandler final : public serve::HttpHandler {
  public:
    void Work(const std::function<void()>& serve) override {
        tlsInWork = true;
        serve();
    }
    void Connection(const std::function<void()>& serve) override {
        tlsInConnection = true;
        serve();
        tlsInConnection = false;
    }
    bool Screen(const serve::HttpRequest& req, serve::HttpResponse& res) override {
        res.SetHeader("X-Screened", "yes");
        if (req.Path() != "/screened") return false;
        res.SetStatus(403);
        res.SetContent("screened", "text/plain");
        return true;
    }
    void Answer(const serve::HttpRequest& req, serve::HttpResponse& res) override {
        if (req.Path() == "/throw") throw std::runtime_error("boom");
        if (req.Path() == "/empty") {
            res.SetStatus(404);  // no body: the transport asks Refused for one
            return;
        }
        std::string where = tlsInWork && tlsInConnection ? "worker" : "elsewhere";
        res.SetStatus(200);
        res.SetContent(req.Method() + " " + req.Path() + " q=" + req.Param("q") + " has-q=" +
                           (req.HasParam("q") ? "1" : "0") + " agent=" + req.Header("user-agent") +
                           " from " + req.Client() + " on " + where,
                       "text/plain");
    }
    void Refused(int status, serve::HttpResponse& res) override {
        res.SetContent("refused " + std::to_string(status), "text/plain");
    }
    void Failed(std::exception_ptr error, serve::HttpResponse& res) override {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            res.SetStatus(500);
            res.SetContent(std::string("failed: ") + e.what(), "text/plain");
        }
    }
};

TEST(PluginHttpServer, HandsEachRequestToTheHandlerAndWritesItsAnswer) {
    EchoHandler handler;
    serve::TransportSettings settings;
    settings.workers = 2;
    auto server = LoadIoTable(PluginPath()).makeHttpServer(settings, handler);
    int port = server->Bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    bool served = false;
    std::thread serving([&] { served = server->Run(); });

    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30, 0);
    struct Case {
        std::string path;
        int status;
        std::string body;
    } cases[] = {
        {"/a%20b?q=x%26y", 200, "GET /a b q=x&y has-q=1 agent=probe from 127.0.0.1 on worker"},
        {"/plain", 200, "GET /plain q= has-q=0 agent=probe from 127.0.0.1 on worker"},
        {"/screened", 403, "screened"},
        {"/empty", 404, "refused 404"},
        {"/throw", 500, "failed: boom"},
        {"/" + std::string(9000, 'x'), 414, "refused 414"},  // beyond the library's line cap
    };
    for (const Case& c : cases) {
        auto res = client.Get(c.path, {{"User-Agent", "probe"}});
        ASSERT_TRUE(res) << c.path.substr(0, 20) << ": " << httplib::to_string(res.error());
        EXPECT_EQ(res->status, c.status) << c.path.substr(0, 20);
        EXPECT_EQ(res->body, c.body) << c.path.substr(0, 20);
        if (c.status != 414) {
            EXPECT_EQ(res->get_header_value("X-Screened"), "yes") << c.path;
        }
    }

    // An address that is not one of this machine's cannot be bound (nothing is sent to it).
    EchoHandler other;
    auto stranger = LoadIoTable(PluginPath()).makeHttpServer(settings, other);
    EXPECT_EQ(stranger->Bind("192.0.2.1", 0), 0);
    EXPECT_EQ(stranger->Bind("192.0.2.1", port), 0);

    server->Stop();
    serving.join();
    EXPECT_TRUE(served);
}

}  // namespace
}  // namespace zelmora::io_plugin
