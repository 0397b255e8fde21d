#pragma once
// The window's socket server: a Unix-domain stream socket, non-blocking, driven from the
// window's event loop through one descriptor (an epoll set that also holds a timer for
// the clients' time limits). Only clients of our own user id are served; a client that
// sends a malformed or oversized frame, stalls in the middle of a frame, never opens a
// conversation or does not read its answers is closed, and no one else notices.

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "control/conversation.h"
#include "control/frame.h"

namespace zelmora::control {

struct ServerLimits {
    std::size_t maxClients = 64;               // when all are taken, the longest idle one gives way
    std::chrono::milliseconds openTime{5000};  // from connecting to opening a conversation
    std::chrono::milliseconds idleTime{60000};  // an open conversation with nothing to do
    std::chrono::milliseconds frameTime{5000};  // from a frame's first byte to its last
    std::size_t maxUnread = 1 << 20;            // answers the client has not read yet
    int framesPerTurn = 16;                     // frames of one client handled at a time
};

enum class ListenStatus { Listening, InUse, Failed };

class SocketServer {
  public:
    SocketServer(std::string path, PokeHandler poke, ServerLimits limits = {});
    ~SocketServer();  // closes every client and removes the socket file it made
    SocketServer(const SocketServer&) = delete;
    SocketServer& operator=(const SocketServer&) = delete;

    // Makes the socket (mode 0600). A socket file left by a crashed run is replaced; one
    // that a running server answers on is left alone (InUse), and so is anything that is
    // not a socket (Failed). Error() says what went wrong.
    ListenStatus Listen();
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }

    // Readable whenever Process has something to do.
    int Fd() const { return epoll_; }
    // Handles what is ready and returns at once.
    void Process();
    std::size_t Clients() const { return clients_.size(); }

  private:
    struct Client;
    using Clock = std::chrono::steady_clock;

    void Accept();
    void Read(Client& client);
    void HandleFrames(Client& client);
    void Flush(Client& client);
    void Watch(Client& client);
    void Close(int fd);
    bool MakeRoom();
    void ExpireAndArm();
    bool Alive(int fd) const { return clients_.count(fd) != 0; }

    std::string path_;
    PokeHandler poke_;
    ServerLimits limits_;
    std::string error_;
    int epoll_ = -1;
    int listen_ = -1;
    int timer_ = -1;    // the nearest time limit of a client
    int backlog_ = -1;  // clients with frames still to handle
    bool busy_ = false;
    bool bound_ = false;
    unsigned long boundInode_ = 0;
    std::map<int, std::unique_ptr<Client>> clients_;
};

// The socket of a window whose executable is exePath: <folder>/<service>.dde, where the
// service is the executable's file name up to its first ".". "" without a folder.
std::string ServiceName(const std::string& exePath);
std::string SocketPath(const std::string& service, const std::string& folder);

}  // namespace zelmora::control
