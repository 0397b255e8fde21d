#pragma once
// The update tests' HTTP server (fixture_server.py) on 127.0.0.1, serving one folder.

#include <sys/types.h>

#include <string>

namespace zelmora::test {

class FixtureServer {
  public:
    // HTTPS when certificate and key (PEM files) are given.
    explicit FixtureServer(const std::string& root, const std::string& certificate = "",
                           const std::string& key = "");
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    // "http(s)://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path) const;
    bool Running() const { return port_ > 0; }

  private:
    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int port_ = 0;
    bool tls_ = false;
};

}  // namespace zelmora::test
