/*
 * Runs the HTTP service on its own thread while the host lives: bound and started on construction,
 * stopped and joined on destruction.
 */
#include "app/links/serve_host.h"

namespace zelmora::app {

ServeHost::ServeHost(const serve::ServiceOptions& options)
    : service_(std::make_unique<serve::HttpService>(options)) {
    // Bound before the thread starts, so a failure to listen leaves the constructor before any
    // thread exists.
    service_->Bind();
    serving_ = std::thread([this] { service_->Run(); });
}

ServeHost::~ServeHost() {
    service_->Stop();
    serving_.join();
}

}  // namespace zelmora::app
