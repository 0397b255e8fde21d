#pragma once
// The update tests' HTTP server (fixture_server.py) on 127.0.0.1, serving one folder.

#include <sys/types.h>

#include <string>

namespace zelmora::test {

class FixtureServer {
  public:
    explicit FixtureServer(const std::string& root);
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    // "http://127.0.0.1:PORT" + path; empty base when the server did not start.
    std::string Url(const std::string& path) const;
    bool Running() const { return port_ > 0; }

  private:
    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int port_ = 0;
};

}  // namespace zelmora::test
