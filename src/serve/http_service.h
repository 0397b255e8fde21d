#pragma once
// The HTTP service: GET (and HEAD) endpoints under /v1 answered from the dictionary folder,
// safe by default for a service on the desktop: loopback unless told otherwise, the Host
// header must name the listen address (a web page cannot reach it through a DNS name it
// controls), no CORS unless an origin is named, caps on the request and on the connections
// of each client, and timeouts. Every worker keeps its own view of the dictionaries.

#include <memory>
#include <string>

#include "serve/answers.h"
#include "serve/listen_address.h"

namespace zelmora::serve {

struct ServiceOptions {
    ListenAddress listen;
    std::string folder;       // the dictionary folder
    std::string allowOrigin;  // sent back in Access-Control-Allow-Origin to it alone; "" none
    CopySettings copy;
    int workers = 64;               // connections served at once; more wait for a worker
    int connectionsPerClient = 32;  // open connections of one client address
    int timeoutSeconds = 5;         // reading a request, writing an answer, an idle keep-alive
    int requestsPerConnection = 1000;
};

// Caps on a request beyond those of the HTTP library (request line and each header line
// 8192 bytes).
inline constexpr size_t kMaxTargetBytes = 2048;
inline constexpr size_t kMaxHeaders = 64;

class HttpService {
  public:
    explicit HttpService(ServiceOptions options);
    ~HttpService();
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    // Binds the listen address; returns the port (the chosen one for port 0). Throws
    // ServeError when the address cannot be bound.
    int Bind();
    // Serves until Stop; false when serving failed.
    bool Run();
    // Stops Run from another thread; connections in progress are finished first.
    void Stop();
    // "HOST:PORT" of the bound address, as Host headers must name it.
    std::string Authority() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zelmora::serve
