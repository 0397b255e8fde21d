#pragma once
// The HTTP transport under the service: the server, its workers and the parsing and writing
// of requests and answers (src/serve/http, the only code that includes the HTTP library).
// The service's own rules (routing, the Host check, the caps, the answers) reach it through
// this interface alone, so that the window can load the transport with its plugin when it
// starts the service instead of linking the HTTP library (docs/platform.md).

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace zelmora::serve {

// A parsed request, as the transport read it.
class HttpRequest {
  public:
    virtual ~HttpRequest() = default;
    virtual const std::string& Method() const = 0;
    virtual const std::string& Path() const = 0;  // without the query, percent-decoded
    virtual size_t TargetBytes() const = 0;       // of the request target as sent
    virtual size_t HeaderCount() const = 0;
    // The first header or query parameter of that name; "" when there is none. Header names
    // are compared without regard to case.
    virtual std::string Header(const std::string& name) const = 0;
    virtual bool HasHeader(const std::string& name) const = 0;
    virtual std::string Param(const std::string& name) const = 0;
    virtual bool HasParam(const std::string& name) const = 0;
    virtual const std::string& Client() const = 0;  // the peer's address
};

// The answer being made to a request; the transport writes it when the handler is done.
class HttpResponse {
  public:
    virtual ~HttpResponse() = default;
    virtual void SetStatus(int status) = 0;
    virtual void SetHeader(const std::string& name, const std::string& value) = 0;
    virtual void SetContent(const std::string& body, const std::string& contentType) = 0;
};

// What the service does with the transport's workers, connections and requests. Every call
// but Work comes on a worker thread inside Work.
class HttpHandler {
  public:
    virtual ~HttpHandler() = default;
    // Runs once on each worker thread: prepares what the thread keeps and calls serve, which
    // returns when the server stops.
    virtual void Work(const std::function<void()>& serve) = 0;
    // One connection on this worker: calls serve, which returns when the connection closes.
    virtual void Connection(const std::function<void()>& serve) = 0;
    // Looks at each request first; true when it has answered it.
    virtual bool Screen(const HttpRequest& request, HttpResponse& response) = 0;
    // Answers a GET or HEAD that Screen let through (the body of a HEAD is not sent).
    virtual void Answer(const HttpRequest& request, HttpResponse& response) = 0;
    // The answer to a request the transport refused itself, or to one left without a body
    // (status 400 and up).
    virtual void Refused(int status, HttpResponse& response) = 0;
    // The answer when Screen or Answer threw.
    virtual void Failed(std::exception_ptr error, HttpResponse& response) = 0;
};

struct TransportSettings {
    int workers = 64;  // connections served at once; more wait for a worker
    int timeoutSeconds = 5;
    int requestsPerConnection = 1000;
};

class HttpServer {
  public:
    virtual ~HttpServer() = default;
    // Binds host:port (port 0: one the system chooses); the port bound, or 0 when the
    // address cannot be bound.
    virtual int Bind(const std::string& host, int port) = 0;
    // Serves until Stop; false when serving failed.
    virtual bool Run() = 0;
    // Stops Run from another thread; connections in progress are finished first.
    virtual void Stop() = 0;
};

// A server whose requests go to handler, which must outlive it. zelmora-cli and the tests
// link the transport; the window's definition loads it from its plugin and throws
// ServeError (listen_address.h) when the plugin cannot be loaded.
std::unique_ptr<HttpServer> MakeHttpServer(const TransportSettings& settings, HttpHandler& handler);

}  // namespace zelmora::serve
