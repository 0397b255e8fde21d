// The HTTP transport on cpp-httplib: a fixed set of workers, each serving one connection at
// a time, and every request handed to the service's handler (serve/http_transport.h).

#include "serve/http_transport.h"

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace zelmora::serve {

namespace {

// Adapts an httplib request to HttpRequest by reference. It is made as a temporary inside each
// callback below, so it never outlives the request it wraps.
class Request final : public HttpRequest {
  public:
    explicit Request(const httplib::Request& request) : r_(request) {}
    const std::string& Method() const override { return r_.method; }
    const std::string& Path() const override { return r_.path; }
    size_t TargetBytes() const override { return r_.target.size(); }
    size_t HeaderCount() const override { return r_.headers.size(); }
    std::string Header(const std::string& name) const override { return r_.get_header_value(name); }
    bool HasHeader(const std::string& name) const override { return r_.has_header(name); }
    std::string Param(const std::string& name) const override { return r_.get_param_value(name); }
    bool HasParam(const std::string& name) const override { return r_.has_param(name); }
    const std::string& Client() const override { return r_.remote_addr; }

  private:
    const httplib::Request& r_;
};

// Writes straight through to the httplib response it refers to; like Request, it is made per
// callback.
class Response final : public HttpResponse {
  public:
    explicit Response(httplib::Response& response) : r_(response) {}
    void SetStatus(int status) override { r_.status = status; }
    void SetHeader(const std::string& name, const std::string& value) override {
        r_.set_header(name, value);
    }
    void SetContent(const std::string& body, const std::string& contentType) override {
        r_.set_content(body, contentType);
    }

  private:
    httplib::Response& r_;
};

// Connections beyond the workers wait in turn.
class WorkerPool : public httplib::TaskQueue {
  public:
    // Each thread hands its serving loop to the handler's Work, so the handler can set up
    // per-thread state that lasts for the whole life of the worker.
    WorkerPool(int workers, HttpHandler& handler) : handler_(handler) {
        for (int i = 0; i < workers; ++i)
            threads_.emplace_back([this] { handler_.Work([this] { Work(); }); });
    }
    // Joins the workers; when shutdown has already run, the threads are no longer joinable and
    // nothing more happens.
    ~WorkerPool() override { shutdown(); }

    // Jobs are queued without a bound. The notify comes after the lock is released, so the woken
    // worker does not block on it.
    void enqueue(std::function<void()> job) override {
        {
            std::lock_guard<std::mutex> guard(lock_);
            jobs_.push_back(std::move(job));
        }
        ready_.notify_one();
    }

    // Workers finish the jobs already queued before they see done_ and return, and join waits for
    // every one of them.
    void shutdown() override {
        {
            std::lock_guard<std::mutex> guard(lock_);
            done_ = true;
        }
        ready_.notify_all();
        for (auto& t : threads_)
            if (t.joinable()) t.join();
    }

  private:
    void Work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> guard(lock_);
                // Wakes on a job or on shutdown; the predicate absorbs spurious wakeups.
                ready_.wait(guard, [this] { return done_ || !jobs_.empty(); });
                // Only an empty queue ends the loop, so shutdown does not drop connections already
                // queued.
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // The handler wraps each connection so it can keep per-connection state across all of
            // that connection's requests.
            handler_.Connection(job);  // the job serves the connection until it is closed
        }
    }

    HttpHandler& handler_;
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    bool done_ = false;
    std::vector<std::thread> threads_;
};

class Server final : public HttpServer {
  public:
    Server(const TransportSettings& settings, HttpHandler& handler);
    int Bind(const std::string& host, int port) override {
        // Port 0 asks for any free port. The library's negative failure result is mapped to 0, so
        // 0 always means failure here.
        if (port == 0) return std::max(server_.bind_to_any_port(host), 0);
        return server_.bind_to_port(host, port) ? port : 0;
    }
    // Serves connections until Stop, so Bind must have succeeded first.
    bool Run() override { return server_.listen_after_bind(); }
    void Stop() override { server_.stop(); }

  private:
    httplib::Server server_;
};

Server::Server(const TransportSettings& settings, HttpHandler& handler) {
    using R = httplib::Server::HandlerResponse;
    int workers = settings.workers;
    // The library makes its task queue through this factory, so every connection goes to a
    // WorkerPool of the configured size.
    server_.new_task_queue = [workers, &handler] { return new WorkerPool(workers, handler); };
    // SO_REUSEADDR alone (a restart need not wait for old connections to time out): the
    // library's default, SO_REUSEPORT, let a second service of the same user bind the port
    // that one holds and take part of its connections.
    server_.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server_.set_tcp_nodelay(true);
    // One timeout covers reading, writing and the wait for the next request on a kept-alive
    // connection.
    server_.set_read_timeout(settings.timeoutSeconds, 0);
    server_.set_write_timeout(settings.timeoutSeconds, 0);
    server_.set_keep_alive_timeout(settings.timeoutSeconds);
    // Caps how many requests one connection may make before it is closed.
    server_.set_keep_alive_max_count(static_cast<size_t>(settings.requestsPerConnection));
    server_.set_payload_max_length(0);
    server_.set_pre_routing_handler(
        [&handler](const httplib::Request& req, httplib::Response& res) {
            Response response(res);
            // Handled ends routing with the answer Screen wrote; Unhandled lets the request go on
            // to the route below.
            return handler.Screen(Request(req), response) ? R::Handled : R::Unhandled;
        });
    // Every path: the service routes on its own.
    server_.Get(".*", [&handler](const httplib::Request& req, httplib::Response& res) {
        Response response(res);
        // The handler chooses the endpoint from the path, so an unknown path gets its 404 from the
        // handler rather than from the library.
        handler.Answer(Request(req), response);
    });
    // Called for every answer of status 400 and up, the handler's own included.
    server_.set_error_handler(httplib::Server::HandlerWithResponse(
        [&handler](const httplib::Request&, httplib::Response& res) {
            // A body that is already set is the handler's own JSON error and is kept; errors the
            // library raises with no body get the handler's default message instead.
            if (!res.body.empty()) return R::Unhandled;
            Response response(res);
            handler.Refused(res.status, response);
            return R::Handled;
        }));
    server_.set_exception_handler(
        [&handler](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
            // An exception that escapes a handler becomes the service's 500 answer through Failed.
            Response response(res);
            handler.Failed(error, response);
        });
}

}  // namespace

std::unique_ptr<HttpServer> MakeHttpServer(const TransportSettings& settings,
                                           HttpHandler& handler) {
    // The caller owns the server, and the handler must outlive it, since every callback refers to
    // the handler.
    return std::make_unique<Server>(settings, handler);
}

}  // namespace zelmora::serve
