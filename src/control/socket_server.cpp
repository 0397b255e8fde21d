/*
 * Serves the window's socket without blocking. Process, called repeatedly, takes ready epoll
 * events for the listening socket, one timerfd, one eventfd and each client. Bytes read go into a
 * client's FrameDecoder, HandleFrames passes whole frames to its Conversation, and the replies
 * collect in unsent until Flush can write them. A client that handles framesPerTurn frames in one
 * turn is marked backlog and the eventfd is signalled, so its remaining frames wait for a later
 * call. After each call, ExpireAndArm closes clients past their deadline and sets the timer to the
 * nearest one.
 */
#include "control/socket_server.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace zelmora::control {

namespace {

constexpr std::size_t kReadChunk = 16 * 1024;

std::string SystemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Whether a server answers on the socket file at path.
bool Answers(const sockaddr_un& address) {
    // Probes by connecting: a refused connection means the socket file was left behind, and Listen
    // then removes it.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool live = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return live;
}

// SO_PEERCRED gives the uid of the process at the other end; a failed query counts as another
// user.
bool SameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

}  // namespace

struct SocketServer::Client {
    int fd = -1;
    FrameDecoder decoder;
    std::unique_ptr<Conversation> conversation;
    std::string unsent;
    Clock::time_point connected;
    Clock::time_point frameStarted;  // when the pending bytes began
    Clock::time_point lastActive;    // the last frame in or answer out
    bool mustClose = false;          // the peer is gone or broke the protocol
    bool backlog = false;            // whole frames are waiting to be handled
    bool reading = true;

    // Returns the earliest deadline that applies. openTime runs until the topic is opened, and
    // frameTime while a partial frame waits (not while whole frames are queued). idleTime runs
    // when nothing is pending, and frameTime again after the last activity once a close is
    // decided. The result is max when none applies.
    Clock::time_point Deadline(const ServerLimits& limits) const {
        Clock::time_point deadline = Clock::time_point::max();
        if (!conversation->IsOpen()) deadline = connected + limits.openTime;
        if (decoder.Pending() > 0 && !backlog)
            deadline = std::min(deadline, frameStarted + limits.frameTime);
        if (Idle()) deadline = std::min(deadline, lastActive + limits.idleTime);
        // Closing once its answers are out: they get the time of a frame.
        if (mustClose) deadline = std::min(deadline, lastActive + limits.frameTime);
        return deadline;
    }
    // Idle means no partial frame, nothing unsent, no queued frames and no pending close; only
    // such clients are closed by MakeRoom.
    bool Idle() const { return decoder.Pending() == 0 && unsent.empty() && !backlog && !mustClose; }
};

SocketServer::SocketServer(std::string path, PokeHandler poke, ServerLimits limits)
    : path_(std::move(path)), poke_(std::move(poke)), limits_(limits) {
    // Any of these may fail and stay -1; Listen then refuses to start, and Process does nothing
    // without epoll_.
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    backlog_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    for (int fd : {timer_, backlog_}) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        if (epoll_ >= 0 && fd >= 0) epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
    }
}

SocketServer::~SocketServer() {
    while (!clients_.empty()) Close(clients_.begin()->first);
    if (listen_ >= 0) close(listen_);
    // Only our own socket is removed: a later server may have replaced it meanwhile.
    struct stat st {};
    if (bound_ && lstat(path_.c_str(), &st) == 0 && st.st_ino == boundInode_) unlink(path_.c_str());
    for (int fd : {timer_, backlog_, epoll_})
        if (fd >= 0) close(fd);
}

ListenStatus SocketServer::Listen() {
    sockaddr_un address{};
    if (!FillAddress(path_, address)) {
        error_ = "no usable socket path";
        return ListenStatus::Failed;
    }
    if (epoll_ < 0 || timer_ < 0 || backlog_ < 0) {
        error_ = "no event descriptors";
        return ListenStatus::Failed;
    }
    struct stat st {};
    // An existing file that is not a socket is never removed. A socket with a live server gives
    // InUse; one without a server is unlinked and replaced.
    if (lstat(path_.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            error_ = path_ + " is there and is not a socket";
            return ListenStatus::Failed;
        }
        if (Answers(address)) {
            error_ = path_ + " is in use by a running program";
            return ListenStatus::InUse;
        }
        unlink(path_.c_str());  // left by a run that ended without removing it
    }
    listen_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listen_ < 0) {
        error_ = SystemError("socket");
        return ListenStatus::Failed;
    }
    // Never open to others, not even for a moment: the mask applies as bind creates it.
    mode_t mask = umask(077);
    int bound = bind(listen_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    umask(mask);
    // The final lstat records the inode that the destructor compares before unlinking. On any
    // failure, a socket file that this call created is removed again.
    if (bound != 0 || chmod(path_.c_str(), 0600) != 0 || listen(listen_, 32) != 0 ||
        lstat(path_.c_str(), &st) != 0) {
        error_ = SystemError("listening on " + path_);
        if (bound == 0) unlink(path_.c_str());
        close(listen_);
        listen_ = -1;
        return ListenStatus::Failed;
    }
    bound_ = true;
    boundInode_ = st.st_ino;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listen_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, listen_, &event);
    return ListenStatus::Listening;
}

void SocketServer::Process() {
    // The poke handler runs the window's search; should it let events through, the
    // descriptor may fire again inside: that turn is left to the next call.
    if (busy_ || epoll_ < 0) return;
    busy_ = true;
    epoll_event events[32];
    // With a zero timeout, Process never waits; it only handles what is ready now.
    int n = epoll_wait(epoll_, events, 32, 0);
    for (int i = 0; i < n; ++i) {
        int fd = events[i].data.fd;
        uint64_t drained = 0;
        if (fd == listen_) {
            Accept();
        } else if (fd == timer_) {
            // The timer only wakes the loop; reading drains its count, and the expiry work is done
            // by ExpireAndArm below.
            while (read(timer_, &drained, sizeof drained) > 0) {
            }
        } else if (fd == backlog_) {
            while (read(backlog_, &drained, sizeof drained) > 0) {
            }
            // Ids are copied first because handling may close clients and erase them from
            // clients_; Alive skips those already gone.
            std::vector<int> waiting;
            for (auto& [id, client] : clients_)
                if (client->backlog) waiting.push_back(id);
            for (int id : waiting)
                if (Alive(id)) HandleFrames(*clients_[id]);
        } else if (Alive(fd)) {
            Client& client = *clients_[fd];
            // Writes come before reads; Flush can close the client, so it is checked again before
            // reading.
            if (events[i].events & EPOLLOUT) Flush(client);
            if (Alive(fd) && (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLRDHUP | EPOLLERR)))
                Read(client);
        }
    }
    ExpireAndArm();
    busy_ = false;
}

void SocketServer::Accept() {
    // At most 16 connections are taken per event; the level-triggered listening socket stays
    // readable and fires again for the rest.
    for (int round = 0; round < 16; ++round) {
        int fd = accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        // Another user's program is never served: the socket's mode keeps them out, and
        // this keeps them out should the mode or the folder be opened by someone.
        if (!SameUser(fd) || (clients_.size() >= limits_.maxClients && !MakeRoom())) {
            close(fd);
            continue;
        }
        auto client = std::make_unique<Client>();
        client->fd = fd;
        client->connected = client->lastActive = Clock::now();
        client->conversation = std::make_unique<Conversation>(poke_);
        Client& added = *client;
        clients_[fd] = std::move(client);
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.fd = fd;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
        (void)added;
    }
}

void SocketServer::Read(Client& client) {
    // A client with queued frames is not read; its bytes stay in the kernel until the backlog is
    // handled, and Watch has dropped EPOLLIN meanwhile.
    if (client.backlog) return;
    char chunk[kReadChunk];
    ssize_t got = recv(client.fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (got <= 0) {
        client.mustClose = true;  // gone (or broken); what came in whole is still answered
    } else {
        client.lastActive = Clock::now();
        // frameStarted marks the start of a new frame only when nothing was pending; bytes that
        // continue a partial frame keep its start.
        if (client.decoder.Pending() == 0) client.frameStarted = Clock::now();
        client.decoder.Feed(std::string_view(chunk, static_cast<std::size_t>(got)));
    }
    HandleFrames(client);
}

void SocketServer::HandleFrames(Client& client) {
    client.backlog = false;
    Frame frame;
    for (int handled = 0;; ++handled) {
        if (handled == limits_.framesPerTurn) {
            // Others get their turn first; the rest is handled on the next call.
            client.backlog = true;
            uint64_t one = 1;
            if (write(backlog_, &one, sizeof one) < 0) {
            }
            break;
        }
        FrameDecoder::Status status = client.decoder.Next(frame);
        if (status == FrameDecoder::Status::NeedMore) break;
        if (status == FrameDecoder::Status::Malformed ||
            !client.conversation->Handle(frame, client.unsent)) {
            // The frames before it are answered; then the connection ends.
            client.mustClose = true;
            client.backlog = false;
            break;
        }
        // Bytes left after a whole frame begin the next frame, so its frameTime counts from now.
        if (client.decoder.Pending() > 0) client.frameStarted = Clock::now();
    }
    Flush(client);
}

void SocketServer::Flush(Client& client) {
    while (!client.unsent.empty()) {
        ssize_t sent = send(client.fd, client.unsent.data(), client.unsent.size(),
                            MSG_DONTWAIT | MSG_NOSIGNAL);
        // A full socket buffer stops the loop; Watch then adds EPOLLOUT so that Process calls
        // Flush again once the peer can take more.
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (sent < 0 && errno == EINTR) continue;
        // Any other send error, or a send of 0, closes the client; callers must not touch client
        // after Flush returns from here.
        if (sent <= 0) {
            Close(client.fd);
            return;
        }
        client.unsent.erase(0, static_cast<std::size_t>(sent));
        client.lastActive = Clock::now();
    }
    if (client.unsent.size() > limits_.maxUnread) {
        Close(client.fd);  // asks without reading the answers
        return;
    }
    // A client marked mustClose is closed only after every queued frame is handled and every
    // answer is sent.
    if (client.mustClose && !client.backlog && client.unsent.empty()) {
        Close(client.fd);
        return;
    }
    Watch(client);
}

void SocketServer::Watch(Client& client) {
    epoll_event event{};
    // Reads stop while frames are queued or a close is pending; writes are watched only while
    // bytes are unsent.
    event.events = (client.backlog || client.mustClose ? 0u : unsigned(EPOLLIN | EPOLLRDHUP)) |
                   (client.unsent.empty() ? 0u : unsigned(EPOLLOUT));
    event.data.fd = client.fd;
    epoll_ctl(epoll_, EPOLL_CTL_MOD, client.fd, &event);
}

void SocketServer::Close(int fd) {
    auto found = clients_.find(fd);
    if (found == clients_.end()) return;
    // Erasing the entry destroys the Client, so any reference to it dangles after this call.
    epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    close(fd);
    clients_.erase(found);
}

// Closes the client idle for the longest time, so that idle conversations never lock a
// new client out. False when every client is busy.
bool SocketServer::MakeRoom() {
    Client* oldest = nullptr;
    for (auto& [fd, client] : clients_)
        if (client->Idle() && (!oldest || client->lastActive < oldest->lastActive))
            oldest = client.get();
    if (!oldest) return false;
    Close(oldest->fd);
    return true;
}

void SocketServer::ExpireAndArm() {
    Clock::time_point now = Clock::now();
    Clock::time_point next = Clock::time_point::max();
    std::vector<int> late;
    for (auto& [fd, client] : clients_) {
        // Late fds are collected first and closed afterwards, because Close erases entries from
        // clients_.
        Clock::time_point deadline = client->Deadline(limits_);
        if (deadline <= now)
            late.push_back(fd);
        else
            next = std::min(next, deadline);
    }
    for (int fd : late) Close(fd);
    itimerspec when{};
    if (next != Clock::time_point::max()) {
        // The timer is set one nanosecond past the gap, so it fires at or after the deadline,
        // where deadline <= now holds.
        auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(next - now).count() + 1;
        when.it_value.tv_sec = static_cast<time_t>(wait / 1000000000);
        when.it_value.tv_nsec = static_cast<long>(wait % 1000000000);
    }
    timerfd_settime(timer_, 0, &when, nullptr);  // all zero: disarmed
}

std::string ServiceName(const std::string& exePath) {
    // Example: "dir/zelmora.bin" gives "zelmora". Without a slash, npos + 1 is 0 and the whole
    // name is kept; everything from the first dot on is cut.
    std::string name = exePath.substr(exePath.find_last_of('/') + 1);
    return name.substr(0, name.find('.'));
}

std::string SocketPath(const std::string& service, const std::string& folder) {
    // An empty folder or service gives "", the kind of path that FillAddress and Connect reject.
    // For example, folder "run" and service "zelmora" give "run/zelmora.dde".
    if (folder.empty() || service.empty()) return {};
    return folder + "/" + service + ".dde";
}

}  // namespace zelmora::control
