#pragma once
// Asking a running window for the address of a postal code, through the socket or
// through the registry command channel: what `zelmora-cli ask`, the tests and the
// benchmarks use. Blocking, with a time limit.

#include <chrono>
#include <string>

#include "control/answers.h"
#include "control/frame.h"
#include "settings/registry.h"

namespace zelmora::control {

using Clock = std::chrono::steady_clock;

// One connection to the window's socket.
class SocketClient {
  public:
    SocketClient() = default;
    ~SocketClient();
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    // False when no server listens at path (Error() says why).
    bool Connect(const std::string& path);
    bool Send(FrameKind kind, std::string_view body = {});
    // The next frame from the server; false on time-out, end of connection or a
    // malformed frame.
    bool Receive(Frame& frame, Clock::time_point deadline);
    const std::string& Error() const { return error_; }
    int Fd() const { return fd_; }

  private:
    int fd_ = -1;
    FrameDecoder decoder_;
    std::string error_;
};

struct AskResult {
    enum class Status { Answered, NoWindow, TimedOut, Refused };
    Status status = Status::NoWindow;
    Found found = Found::None;
    SjisString text;    // the answer as the channel gives it (CP932)
    std::string error;  // why there is no answer
};

// Opens a conversation, starts the advise link and pokes "code|layout".
AskResult AskBySocket(SocketClient& client, const SjisString& code, const SjisString& layout,
                      std::chrono::milliseconds timeout);
AskResult AskBySocket(const std::string& path, const SjisString& code, const SjisString& layout,
                      std::chrono::milliseconds timeout);

// Writes No and Format (and empties Return) before Cmd = YFIND, then waits until Cmd has
// been taken and Return holds the answer. A command nobody took in time is withdrawn.
AskResult AskByRegistry(const settings::TReg& reg, const SjisString& code, const SjisString& layout,
                        std::chrono::milliseconds timeout);

}  // namespace zelmora::control
