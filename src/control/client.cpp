/*
 * Asks a running window for a postal code's answer in one of two blocking ways. SocketClient holds
 * one connected stream and a FrameDecoder. AskBySocket drives it through Open, Advise and Poke,
 * each awaiting an Ack, then waits for the Value frame the advise link produces, all under one
 * deadline. AskByRegistry instead writes the request values under the Ctrl key, sets Cmd last, and
 * polls until the window has taken Cmd and left an answer in Return.
 */
#include "control/client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "control/conversation.h"
#include "text/encoding.h"

namespace zelmora::control {

using text::J;

namespace {

constexpr const char* kProduct = "Zelmora！";

// Remaining time for poll, clamped below at 0 so an expired deadline polls without waiting, and
// above at 2^30 ms so it fits poll's int timeout.
int MillisecondsUntil(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), 1 << 30));
}

AskResult Failure(AskResult::Status status, std::string error) {
    AskResult result;
    result.status = status;
    result.error = std::move(error);
    return result;
}

}  // namespace

SocketClient::~SocketClient() {
    if (fd_ >= 0) close(fd_);
}

bool SocketClient::Connect(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path plus its terminating NUL must fit in sun_path, so a path of exactly sizeof sun_path
    // bytes is rejected.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        error_ = "no usable socket path";
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        error_ = path + ": " + std::strerror(errno);
        return false;
    }
    // The query goes only to a window of our own user: a socket placed by someone else in
    // a shared folder must not receive it, nor answer in its place.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != geteuid()) {
        error_ = path + ": the program listening there is not of this user (uid " +
                 std::to_string(peer.uid) + "); not asked";
        close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

bool SocketClient::Send(FrameKind kind, std::string_view body) {
    std::string bytes = EncodeFrame(kind, body);
    std::string_view rest(bytes);
    while (!rest.empty()) {
        // MSG_NOSIGNAL turns a closed peer into EPIPE instead of SIGPIPE; a partial send leaves
        // the rest of the frame for the next round, and EINTR retries.
        ssize_t sent = send(fd_, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) {
            error_ = errno == EPIPE || errno == ECONNRESET
                         ? std::string("the server closed the connection")
                         : std::string("sending: ") + std::strerror(errno);
            return false;
        }
        rest.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

bool SocketClient::Receive(Frame& frame, Clock::time_point deadline) {
    for (;;) {
        // Frames already buffered are handed out before waiting, since one recv may have brought
        // several.
        switch (decoder_.Next(frame)) {
            case FrameDecoder::Status::Ready:
                return true;
            case FrameDecoder::Status::Malformed:
                error_ = "malformed frame from the server";
                return false;
            case FrameDecoder::Status::NeedMore:
                break;
        }
        pollfd watch{fd_, POLLIN, 0};
        int ready = poll(&watch, 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        // A return of 0 from poll is the deadline passing; other poll errors are reported the same
        // way.
        if (ready <= 0) {
            error_ = "no answer in time";
            return false;
        }
        char chunk[4096];
        ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            error_ = "the server closed the connection";
            return false;
        }
        decoder_.Feed(std::string_view(chunk, static_cast<std::size_t>(got)));
    }
}

AskResult AskBySocket(SocketClient& client, const SjisString& code, const SjisString& layout,
                      std::chrono::milliseconds timeout) {
    // One deadline covers every exchange and the final Value, so timeout bounds the whole
    // conversation.
    Clock::time_point deadline = Clock::now() + timeout;
    Frame frame;
    auto exchange = [&](FrameKind kind, std::string_view body) {
        if (!client.Send(kind, body) || !client.Receive(frame, deadline)) return false;
        return frame.kind == FrameKind::Ack;
    };
    auto failed = [&] {
        if (frame.kind == FrameKind::Nak)
            return Failure(AskResult::Status::Refused, "refused: " + frame.body);
        return Failure(AskResult::Status::TimedOut, client.Error());
    };
    // Starts as Ack, so failed() reports Refused only when the server really answered with Nak;
    // any other failure becomes TimedOut with the client's error.
    frame.kind = FrameKind::Ack;
    if (!exchange(FrameKind::Open, kTopic) || !exchange(FrameKind::Advise, kItem)) return failed();
    if (!exchange(FrameKind::Poke, ItemBody(kItem, code + "|" + layout))) return failed();
    AskResult result;
    // After the poke the Ack body carries the found class: '1' is One, '2' is Several, and
    // anything else, or an empty body, is None.
    char found = frame.body.empty() ? '0' : frame.body[0];
    result.found = found == '1' ? Found::One : found == '2' ? Found::Several : Found::None;
    std::string item;
    // The advise link started above makes the server follow the poke's Ack with a Value frame
    // holding the item and the answer text.
    if (!client.Receive(frame, deadline) || frame.kind != FrameKind::Value ||
        !SplitItemBody(frame.body, item, result.text))
        return Failure(AskResult::Status::TimedOut, client.Error());
    result.status = AskResult::Status::Answered;
    return result;
}

AskResult AskBySocket(const std::string& path, const SjisString& code, const SjisString& layout,
                      std::chrono::milliseconds timeout) {
    SocketClient client;
    if (!client.Connect(path)) return Failure(AskResult::Status::NoWindow, client.Error());
    return AskBySocket(client, code, layout, timeout);
}

AskResult AskByRegistry(const settings::TReg& reg, const SjisString& code, const SjisString& layout,
                        std::chrono::milliseconds timeout) {
    const SjisString& app = J(kProduct);
    Clock::time_point deadline = Clock::now() + timeout;
    // Cmd is written last, so a window polling the channel finds No, Format and an empty Return
    // already in place when it sees YFIND; a failed write stops before Cmd is set.
    if (!reg.WriteText(app, kCtrlKey, "No", code) ||
        !reg.WriteText(app, kCtrlKey, "Format", layout) ||
        !reg.WriteText(app, kCtrlKey, "Return", "") ||
        !reg.WriteText(app, kCtrlKey, "Cmd", "YFIND"))
        return Failure(AskResult::Status::Refused, "the command channel cannot be written");
    constexpr auto kStep = std::chrono::milliseconds(10);
    // The window empties Cmd and writes Return in one go; an answer still empty a moment
    // after Cmd was taken is the empty copy text of a single entry.
    constexpr auto kSettle = std::chrono::milliseconds(500);
    Clock::time_point taken{};
    for (;;) {
        bool cmdTaken = reg.ReadText(app, kCtrlKey, "Cmd").empty();
        SjisString answer = reg.ReadText(app, kCtrlKey, "Return");
        // taken is set the first time Cmd reads empty and is never moved afterwards, so the settle
        // time counts from that moment.
        if (cmdTaken && taken == Clock::time_point{}) taken = Clock::now();
        if (cmdTaken && (!answer.empty() || Clock::now() - taken >= kSettle)) {
            AskResult result;
            result.status = AskResult::Status::Answered;
            result.text = answer;
            // Return "*" maps to Several and "なし" to None. Any other text maps to One, including
            // an empty Return after the settle time.
            result.found = answer == J("なし") ? Found::None
                           : answer == "*"     ? Found::Several
                                               : Found::One;
            return result;
        }
        // The deadline applies only while Cmd is untaken. Once Cmd is taken, the branch above
        // returns at the latest kSettle later, even past the deadline.
        if (!cmdTaken && Clock::now() >= deadline) {
            // The command is withdrawn only if Cmd still holds the text written here; a Cmd
            // already emptied is left alone.
            if (reg.ReadText(app, kCtrlKey, "Cmd") == "YFIND")
                reg.WriteText(app, kCtrlKey, "Cmd", "");
            return Failure(AskResult::Status::NoWindow, "no window took the command in time");
        }
        std::this_thread::sleep_for(kStep);
    }
}

}  // namespace zelmora::control
