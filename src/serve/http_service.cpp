/*
 * Runs the HTTP service with Impl as the transport's handler. Each worker thread builds one
 * DictionaryView in Work, sharing prepared towns through the shared session, and reaches it
 * through a thread-local pointer. Connection resets a thread-local slot for each connection.
 * Screen counts that connection against its client's limit on the first request and vets every
 * request, and then Answer routes it to an endpoint function run through the view. Bind must come
 * before Run, because it sets the port and authority that the Host check compares against.
 */
#include "serve/http_service.h"

#include <strings.h>

#include <mutex>
#include <unordered_map>

#include "address/prepared_towns.h"
#include "dictionary/mapped_file.h"
#include "serve/dictionary_view.h"
#include "serve/http_transport.h"
#include "text/encoding.h"

namespace zelmora::serve {

namespace {

// The open connections of each client address. A connection is counted at its first
// request and let go when its worker is done with it.
class ConnectionCounter {
  public:
    explicit ConnectionCounter(int limit) : limit_(limit) {}
    // operator[] starts a new client at 0, and a refused client's count is left unchanged.
    bool Admit(const std::string& client) {
        std::lock_guard<std::mutex> guard(lock_);
        int& n = open_[client];
        if (n >= limit_) return false;
        ++n;
        return true;
    }
    // Called only for counted connections; the entry is erased at zero, so the map holds only
    // clients that have connections open.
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
    // Whether Admit let this connection in; the connection is released only when this is set.
    bool counted = false;
    // Set once at the first request, so every request on a refused connection gets the 503.
    bool refused = false;
    // The address that was counted, kept for Release after the connection ends.
    std::string client;
};

// Set by Work for the life of the worker thread; it points at a view on that thread's stack.
thread_local DictionaryView* tlsView = nullptr;
// Reset by Connection before each connection this worker serves.
thread_local ConnectionSlot tlsSlot;

const char* ContentType(Format format) {
    switch (format) {
        case Format::Text:
            return "text/plain; charset=utf-8";
        case Format::Tsv:
            return "text/tab-separated-values; charset=utf-8";
        // Json, and any other format, gets the JSON type.
        default:
            return "application/json; charset=utf-8";
    }
}

void Send(HttpResponse& res, const Reply& reply) {
    res.SetStatus(reply.status);
    res.SetContent(reply.body, ContentType(reply.format));
}

void SendError(HttpResponse& res, int status, const std::string& message) {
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
            // Any other status gets a generic message that names it; for example, 431 gives "HTTP
            // status 431".
            return "HTTP status " + std::to_string(status);
    }
}

bool Flag(const HttpRequest& req, const char* name) {
    std::string value = req.Param(name);
    // Only exact matches count: "TRUE", "on" and a missing parameter all read as false.
    return value == "1" || value == "true" || value == "yes";
}

// The rest of path after prefix when it is one segment ("" allowed), as the route
// prefix([^/]*) matches it.
bool OneSegmentAfter(const std::string& path, const std::string& prefix, std::string& rest) {
    // With prefix "/v1/code/", the path "/v1/code/1000001" gives "1000001" and "/v1/code/" gives
    // "". The path "/v1/code/100/x" does not match and ends in the 404.
    if (path.compare(0, prefix.size(), prefix) != 0) return false;
    if (path.find('/', prefix.size()) != std::string::npos) return false;
    rest = path.substr(prefix.size());
    return true;
}

using Answerer = std::function<Reply(dictionary::Session&, const settings::RuleSet&)>;

// Runs answer on this worker's view of the dictionaries and sends what it gives; input
// errors and unreadable dictionaries are answered as JSON errors.
void Respond(HttpResponse& res, const Answerer& answer) {
    try {
        // The view reloads a replaced dictionary and may run answer more than once, so answer only
        // builds the Reply and the send happens once, afterwards.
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

// The service's rules on the transport's workers, connections and requests.
struct HttpService::Impl final : HttpHandler {
    explicit Impl(ServiceOptions o)
        : options(std::move(o)), counter(options.connectionsPerClient) {}

    void Work(const std::function<void()>& serve) override;
    void Connection(const std::function<void()>& serve) override;
    bool Screen(const HttpRequest& req, HttpResponse& res) override;
    void Answer(const HttpRequest& req, HttpResponse& res) override;
    void Refused(int status, HttpResponse& res) override {
        SendError(res, status, DefaultMessage(status));
    }
    void Failed(std::exception_ptr error, HttpResponse& res) override;
    bool HostAllowed(const std::string& host) const;

    ServiceOptions options;
    ConnectionCounter counter;
    dictionary::Session shared;
    int port = 0;
    std::string authority;
    std::unique_ptr<HttpServer> server;  // first to go: its workers use the members above
};

void HttpService::Impl::Work(const std::function<void()>& serve) {
    // The view lives in this frame for as long as the thread serves connections.
    DictionaryView view(options.folder, &shared);
    tlsView = &view;
    serve();
}

void HttpService::Impl::Connection(const std::function<void()>& serve) {
    // A fresh slot for each connection, so the next connection on this worker is checked and
    // counted anew.
    tlsSlot = {};
    serve();
    // The count is released when the connection closes, not after each request.
    if (tlsSlot.counted) counter.Release(tlsSlot.client);
}

void HttpService::Impl::Failed(std::exception_ptr error, HttpResponse& res) {
    std::string message = "internal error";
    try {
        // The exception is rethrown only to read its message; one not derived from std::exception
        // gives plain "internal error".
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message += std::string(": ") + e.what();
    } catch (...) {
    }
    SendError(res, 500, message);
}

bool HttpService::Impl::HostAllowed(const std::string& host) const {
    // authority is what Bind made of the listen address and the bound port, and this comparison is
    // exact.
    if (host == authority) return true;
    // "localhost" names this machine whatever a web page's DNS says.
    std::string local = "localhost:" + std::to_string(port);
    // This form is accepted only when listening on loopback, and in any letter case.
    return options.listen.Loopback() && strcasecmp(host.c_str(), local.c_str()) == 0;
}

bool HttpService::Impl::Screen(const HttpRequest& req, HttpResponse& res) {
    // Only the first request of a connection is counted, so keep-alive requests do not use up the
    // client's limit.
    if (!tlsSlot.checked) {
        tlsSlot.checked = true;
        tlsSlot.client = req.Client();
        tlsSlot.counted = counter.Admit(req.Client());
        tlsSlot.refused = !tlsSlot.counted;
    }
    // A refused connection answers 503 to each request and asks to be closed.
    if (tlsSlot.refused) {
        res.SetHeader("Connection", "close");
        SendError(res, 503, "too many connections from " + req.Client());
        return true;
    }
    // The checks run in this order, and the first one that fails writes the answer; routing
    // happens only when all of them pass.
    if (req.Method() != "GET" && req.Method() != "HEAD") {
        res.SetHeader("Allow", "GET, HEAD");
        SendError(res, 405, "only GET and HEAD are answered");
        return true;
    }
    std::string length = req.Header("Content-Length");
    // Any announced body is refused whatever the method, chunked bodies included.
    if ((!length.empty() && length != "0") || req.HasHeader("Transfer-Encoding")) {
        // A GET's body is not read: left on the connection it would pass for a request.
        res.SetHeader("Connection", "close");
        SendError(res, 413, "a request body is not accepted");
        return true;
    }
    // The target is measured whole, path and query together.
    if (req.TargetBytes() > kMaxTargetBytes) {
        SendError(
            res, 414,
            "the request target is longer than " + std::to_string(kMaxTargetBytes) + " bytes");
        return true;
    }
    if (req.HeaderCount() > kMaxHeaders) {
        SendError(res, 431, "more than " + std::to_string(kMaxHeaders) + " header lines");
        return true;
    }
    // The Host header must name the service as Bind set it.
    if (!HostAllowed(req.Header("Host"))) {
        SendError(res, 421, "the Host header must be " + authority);
        return true;
    }
    if (!options.allowOrigin.empty()) {
        // Vary is set whenever an origin is configured, so caches keep answers for different
        // origins apart; the allow header is sent only on an exact Origin match.
        res.SetHeader("Vary", "Origin");
        if (req.Header("Origin") == options.allowOrigin)
            res.SetHeader("Access-Control-Allow-Origin", options.allowOrigin);
    }
    res.SetHeader("X-Content-Type-Options", "nosniff");
    // false lets the transport route the request on to Answer.
    return false;
}

void HttpService::Impl::Answer(const HttpRequest& req, HttpResponse& res) {
    const std::string& path = req.Path();
    std::string segment;
    // The lambdas capture req and segment by reference, and Respond runs them before Answer
    // returns.
    if (OneSegmentAfter(path, "/v1/code/", segment)) {
        Respond(res, [&](dictionary::Session& session, const settings::RuleSet&) {
            // A bad format is thrown inside answer, so Respond turns it into a 400 like any other
            // input error.
            return CodeReply(session, segment, FormatOf(req.Param("format")));
        });
    } else if (path == "/v1/address") {
        Respond(res, [&](dictionary::Session& session, const settings::RuleSet& rules) {
            return AddressReply(session, rules, req.Param("q"), Flag(req, "explain"),
                                FormatOf(req.Param("format")));
        });
    } else if (path == "/v1/search") {
        Respond(res, [&](dictionary::Session& session, const settings::RuleSet& rules) {
            bool town = req.HasParam("town"), reading = req.HasParam("reading");
            // True when both parameters or neither of them is given.
            if (town == reading)
                throw RequestError(400, "give town=TEXT or reading=TEXT (one of them)");
            return SearchReply(session, rules, req.Param(town ? "town" : "reading"),
                               town ? address::SearchMode::Kanji : address::SearchMode::Reading,
                               FormatOf(req.Param("format")));
        });
    } else if (OneSegmentAfter(path, "/v1/copy/", segment)) {
        Respond(res, [&](dictionary::Session& session, const settings::RuleSet& rules) {
            // The default layout and the hyphen setting come from the service options.
            return CopyReply(session, rules, segment, req.Param("layout"), options.copy,
                             FormatOf(req.Param("format")));
        });
    } else {
        // Unknown paths get the 404 message that lists the endpoints.
        Refused(404, res);
    }
}

HttpService::HttpService(ServiceOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {
    // The transport gets only its own settings; the server is made here but listens only after
    // Bind and Run.
    TransportSettings settings;
    settings.workers = impl_->options.workers;
    settings.timeoutSeconds = impl_->options.timeoutSeconds;
    settings.requestsPerConnection = impl_->options.requestsPerConnection;
    impl_->server = MakeHttpServer(settings, *impl_);
}

HttpService::~HttpService() = default;

int HttpService::Bind() {
    const ListenAddress& listen = impl_->options.listen;
    // Port 0 in the options lets the system choose, and the returned port is the one actually
    // bound.
    int port = impl_->server->Bind(listen.host, listen.port);
    if (port <= 0)
        throw ServeError("cannot listen on " + listen.Authority(listen.port) +
                         ": the port is taken or the address is not one of this machine");
    impl_->port = port;
    // The authority uses the bound port, so the Host check also works for a port the system chose.
    impl_->authority = listen.Authority(port);
    return port;
}

bool HttpService::Run() {
    // Returns only once the server stops.
    return impl_->server->Run();
}

void HttpService::Stop() {
    impl_->server->Stop();
}

std::string HttpService::Authority() const {
    return impl_->authority;
}

}  // namespace zelmora::serve
