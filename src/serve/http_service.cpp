#include "serve/http_service.h"

#include <httplib.h>
#include <strings.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "address/prepared_towns.h"
#include "dictionary/mapped_file.h"
#include "serve/dictionary_view.h"
#include "text/encoding.h"

namespace zelmora::serve {

namespace {

// The open connections of each client address. A connection is counted at its first
// request and let go when its worker is done with it.
class ConnectionCounter {
  public:
    explicit ConnectionCounter(int limit) : limit_(limit) {}
    bool Admit(const std::string& client) {
        std::lock_guard<std::mutex> guard(lock_);
        int& n = open_[client];
        if (n >= limit_) return false;
        ++n;
        return true;
    }
    void Release(const std::string& client) {
        std::lock_guard<std::mutex> guard(lock_);
        auto it = open_.find(client);
        if (it != open_.end() && --it->second <= 0) open_.erase(it);
    }

  private:
    int limit_;
    std::mutex lock_;
    std::unordered_map<std::string, int> open_;
};

// What the worker thread running a connection knows of it.
struct ConnectionSlot {
    bool checked = false;  // the first request has been looked at
    bool counted = false;
    bool refused = false;
    std::string client;
};

thread_local DictionaryView* tlsView = nullptr;
thread_local ConnectionSlot tlsSlot;

// A fixed set of workers, each serving one connection at a time with a dictionary view of
// its own; connections beyond them wait in turn.
class WorkerPool : public httplib::TaskQueue {
  public:
    WorkerPool(int workers, const std::string& folder, dictionary::Session& shared,
               ConnectionCounter& counter)
        : counter_(counter), shared_(shared) {
        for (int i = 0; i < workers; ++i) threads_.emplace_back([this, folder] { Work(folder); });
    }
    ~WorkerPool() override { shutdown(); }

    void enqueue(std::function<void()> job) override {
        {
            std::lock_guard<std::mutex> guard(lock_);
            jobs_.push_back(std::move(job));
        }
        ready_.notify_one();
    }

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
    void Work(const std::string& folder) {
        DictionaryView view(folder, &shared_);
        tlsView = &view;
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> guard(lock_);
                ready_.wait(guard, [this] { return done_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            tlsSlot = {};
            job();  // serves the connection until it is closed
            if (tlsSlot.counted) counter_.Release(tlsSlot.client);
        }
    }

    ConnectionCounter& counter_;
    dictionary::Session& shared_;
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    bool done_ = false;
    std::vector<std::thread> threads_;
};

const char* ContentType(Format format) {
    switch (format) {
        case Format::Text:
            return "text/plain; charset=utf-8";
        case Format::Tsv:
            return "text/tab-separated-values; charset=utf-8";
        default:
            return "application/json; charset=utf-8";
    }
}

void Send(httplib::Response& res, const Reply& reply) {
    res.status = reply.status;
    res.set_content(reply.body, ContentType(reply.format));
}

void SendError(httplib::Response& res, int status, const std::string& message) {
    Send(res, ErrorReply(status, message));
}

std::string DefaultMessage(int status) {
    switch (status) {
        case 400:
            return "bad request";
        case 404:
            return "no such endpoint: use /v1/code/CODE, /v1/address?q=ADDRESS, "
                   "/v1/search?town=TEXT or ?reading=TEXT, /v1/copy/CODE?layout=TOKENS";
        case 413:
            return "a request body is not accepted";
        case 414:
            return "the request line is too long";
        default:
            return "HTTP status " + std::to_string(status);
    }
}

bool Flag(const httplib::Request& req, const char* name) {
    std::string value = req.get_param_value(name);
    return value == "1" || value == "true" || value == "yes";
}

using Answerer = std::function<Reply(dictionary::Session&, const settings::RuleSet&)>;

// Runs answer on this worker's view of the dictionaries and sends what it gives; input
// errors and unreadable dictionaries are answered as JSON errors.
void Respond(httplib::Response& res, const Answerer& answer) {
    try {
        Send(res, tlsView->Answer<Reply>(answer));
    } catch (const RequestError& e) {
        SendError(res, e.status, e.what());
    } catch (const dictionary::LookupError& e) {
        SendError(res, 503, text::SjisToUtf8(e.what()));
    } catch (const dictionary::SessionError& e) {
        SendError(res, 503, text::SjisToUtf8(e.what()));
    }
}

}  // namespace

struct HttpService::Impl {
    explicit Impl(ServiceOptions o)
        : options(std::move(o)), counter(options.connectionsPerClient) {}

    void Configure();
    httplib::Server::HandlerResponse Screen(const httplib::Request& req, httplib::Response& res);
    bool HostAllowed(const std::string& host) const;
    void Routes();

    ServiceOptions options;
    ConnectionCounter counter;
    dictionary::Session shared;
    httplib::Server server;
    int port = 0;
    std::string authority;
};

void HttpService::Impl::Configure() {
    server.new_task_queue = [this] {
        return new WorkerPool(options.workers, options.folder, shared, counter);
    };
    server.set_tcp_nodelay(true);
    server.set_read_timeout(options.timeoutSeconds, 0);
    server.set_write_timeout(options.timeoutSeconds, 0);
    server.set_keep_alive_timeout(options.timeoutSeconds);
    server.set_keep_alive_max_count(static_cast<size_t>(options.requestsPerConnection));
    server.set_payload_max_length(0);
    server.set_pre_routing_handler(
        [this](const httplib::Request& req, httplib::Response& res) { return Screen(req, res); });
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            SendError(res, res.status, DefaultMessage(res.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
            std::string message = "internal error";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                message += std::string(": ") + e.what();
            } catch (...) {
            }
            SendError(res, 500, message);
        });
    Routes();
}

bool HttpService::Impl::HostAllowed(const std::string& host) const {
    if (host == authority) return true;
    // "localhost" names this machine whatever a web page's DNS says.
    std::string local = "localhost:" + std::to_string(port);
    return options.listen.Loopback() && strcasecmp(host.c_str(), local.c_str()) == 0;
}

httplib::Server::HandlerResponse HttpService::Impl::Screen(const httplib::Request& req,
                                                           httplib::Response& res) {
    using R = httplib::Server::HandlerResponse;
    if (!tlsSlot.checked) {
        tlsSlot.checked = true;
        tlsSlot.client = req.remote_addr;
        tlsSlot.counted = counter.Admit(req.remote_addr);
        tlsSlot.refused = !tlsSlot.counted;
    }
    if (tlsSlot.refused) {
        res.set_header("Connection", "close");
        SendError(res, 503, "too many connections from " + req.remote_addr);
        return R::Handled;
    }
    if (req.method != "GET" && req.method != "HEAD") {
        res.set_header("Allow", "GET, HEAD");
        SendError(res, 405, "only GET and HEAD are answered");
        return R::Handled;
    }
    std::string length = req.get_header_value("Content-Length");
    if ((!length.empty() && length != "0") || req.has_header("Transfer-Encoding")) {
        // A GET's body is not read: left on the connection it would pass for a request.
        res.set_header("Connection", "close");
        SendError(res, 413, "a request body is not accepted");
        return R::Handled;
    }
    if (req.target.size() > kMaxTargetBytes) {
        SendError(
            res, 414,
            "the request target is longer than " + std::to_string(kMaxTargetBytes) + " bytes");
        return R::Handled;
    }
    if (req.headers.size() > kMaxHeaders) {
        SendError(res, 431, "more than " + std::to_string(kMaxHeaders) + " header lines");
        return R::Handled;
    }
    if (!HostAllowed(req.get_header_value("Host"))) {
        SendError(res, 421, "the Host header must be " + authority);
        return R::Handled;
    }
    if (!options.allowOrigin.empty()) {
        res.set_header("Vary", "Origin");
        if (req.get_header_value("Origin") == options.allowOrigin)
            res.set_header("Access-Control-Allow-Origin", options.allowOrigin);
    }
    res.set_header("X-Content-Type-Options", "nosniff");
    return R::Unhandled;
}

void HttpService::Impl::Routes() {
    using httplib::Request;
    using httplib::Response;
    server.Get(R"(/v1/code/([^/]*))", [](const Request& req, Response& res) {
        Respond(res, [&](dictionary::Session& session, const settings::RuleSet&) {
            return CodeReply(session, req.matches[1], FormatOf(req.get_param_value("format")));
        });
    });
    server.Get("/v1/address", [](const Request& req, Response& res) {
        Respond(res, [&](dictionary::Session& session, const settings::RuleSet& rules) {
            return AddressReply(session, rules, req.get_param_value("q"), Flag(req, "explain"),
                                FormatOf(req.get_param_value("format")));
        });
    });
    server.Get("/v1/search", [](const Request& req, Response& res) {
        Respond(res, [&](dictionary::Session& session, const settings::RuleSet& rules) {
            bool town = req.has_param("town"), reading = req.has_param("reading");
            if (town == reading)
                throw RequestError(400, "give town=TEXT or reading=TEXT (one of them)");
            return SearchReply(session, rules, req.get_param_value(town ? "town" : "reading"),
                               town ? address::SearchMode::Kanji : address::SearchMode::Reading,
                               FormatOf(req.get_param_value("format")));
        });
    });
    server.Get(R"(/v1/copy/([^/]*))", [this](const Request& req, Response& res) {
        Respond(res, [&](dictionary::Session& session, const settings::RuleSet& rules) {
            return CopyReply(session, rules, req.matches[1], req.get_param_value("layout"),
                             options.copy, FormatOf(req.get_param_value("format")));
        });
    });
}

HttpService::HttpService(ServiceOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {
    impl_->Configure();
}

HttpService::~HttpService() = default;

int HttpService::Bind() {
    const ListenAddress& listen = impl_->options.listen;
    int port = listen.port;
    bool ok = port == 0 ? (port = impl_->server.bind_to_any_port(listen.host)) > 0
                        : impl_->server.bind_to_port(listen.host, port);
    if (!ok)
        throw ServeError("cannot listen on " + listen.Authority(listen.port) +
                         ": the port is taken or the address is not one of this machine");
    impl_->port = port;
    impl_->authority = listen.Authority(port);
    return port;
}

bool HttpService::Run() {
    return impl_->server.listen_after_bind();
}

void HttpService::Stop() {
    impl_->server.stop();
}

std::string HttpService::Authority() const {
    return impl_->authority;
}

}  // namespace zelmora::serve
