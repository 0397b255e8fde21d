#pragma once
// The HTTP service started with the window when the options say so: the service of
// `zelmora-cli serve` on a thread of the window's process, stopped with the window.

#include <memory>
#include <string>
#include <thread>

#include "serve/http_service.h"

namespace zelmora::app {

class ServeHost {
  public:
    // Listens and starts serving; throws serve::ServeError when the address is taken (by a
    // `zelmora-cli serve` already running, for one) or bad.
    explicit ServeHost(const serve::ServiceOptions& options);
    // Stops serving and waits for the requests in progress.
    ~ServeHost();
    ServeHost(const ServeHost&) = delete;
    ServeHost& operator=(const ServeHost&) = delete;

    // "HOST:PORT" it listens on.
    std::string Authority() const { return service_->Authority(); }

  private:
    std::unique_ptr<serve::HttpService> service_;
    std::thread serving_;
};

}  // namespace zelmora::app
