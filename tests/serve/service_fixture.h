#pragma once
// A service of this process on a free loopback port, answering from a small dictionary of
// the test's own, and the raw socket a test needs for what an HTTP client would not send.

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "serve/http_service.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace zelmora::serve::test {

// KEN_ALL.CSV and JIGYOSYO.CSV lines of the small dictionary.
std::vector<std::string> KenAllLines();
std::vector<std::string> JigyosyoLines();

class RunningService {
  public:
    // Builds the dictionaries into a folder of its own unless folder is given.
    explicit RunningService(ServiceOptions options = Defaults(), const std::string& folder = "");
    ~RunningService();

    static ServiceOptions Defaults();
    int Port() const { return port_; }
    const std::string& Folder() const { return folder_; }
    // A client that names the listen address in its Host header, as a browser would.
    httplib::Client Client() const;

  private:
    std::unique_ptr<zelmora::test::TempDir> dir_;
    std::string folder_;
    std::unique_ptr<HttpService> service_;
    std::thread serving_;
    int port_ = 0;
};

// Connects to 127.0.0.1:port (fd, or -1), with a receive timeout of seconds.
int Connect(int port, int seconds = 5);
// Sends request and reads one answer: its head and its body (Content-Length; none for the
// answer to a HEAD). "" when the connection closed or timed out first.
std::string Exchange(int fd, const std::string& request, bool headOnly = false);
// The status code of an answer's first line, 0 for none.
int StatusOf(const std::string& answer);
// True when the server closes fd within seconds (reading gives end of file).
bool ClosedWithin(int fd, int seconds);

}  // namespace zelmora::serve::test
