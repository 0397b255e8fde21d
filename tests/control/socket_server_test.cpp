/*
 * Runs a SocketServer that answers pokes through AnswerPoke against a FakeWindow and drives it
 * from real Unix socket clients. The tests own the event loop: Pump polls the listening fd and
 * calls Process, either on this thread or on a helper thread while a blocking AskBySocket runs.
 * They check the socket file's type, mode and lifetime, handling of stale, live or foreign files
 * at the path, and that hostile, slow, idle or foreign-user clients are closed while good clients
 * are still answered. ServerLimits shortens the timeouts and caps so each case finishes in
 * seconds.
 */
#include "control/socket_server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "control/client.h"
#include "fake_window.h"
#include "support/temp_dir.h"
#include "text/encoding.h"

namespace zelmora::control {
namespace {

using namespace std::chrono_literals;
using text::J;

int Connect(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Returns the fd when the connect succeeds and -1 otherwise, so callers can assert on a
    // refused connection.
    std::strcpy(address.sun_path, path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void SendAll(int fd, const std::string& bytes) {
    // MSG_NOSIGNAL turns a peer that has already closed into a failed send instead of a SIGPIPE
    // that would end the test process. The whole buffer must go in one call.
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
}

// True once the server has closed fd (whatever it answered before is read and dropped).
bool ClosedByServer(int fd) {
    // Polls with zero timeout, so a socket with nothing readable yet counts as still open. Pending
    // replies are drained until end of file or a reset shows the close.
    char chunk[4096];
    for (;;) {
        pollfd watch{fd, POLLIN, 0};
        if (poll(&watch, 1, 0) <= 0) return false;
        ssize_t got = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno == ECONNRESET)) return true;
        if (got < 0) return false;
    }
}

// A good client's first two frames: open the service's topic, then poke the item with data such as
// "100-0001|x".
std::string OpenAndPoke(const std::string& data) {
    return EncodeFrame(FrameKind::Open, kTopic) +
           EncodeFrame(FrameKind::Poke, ItemBody(kItem, data));
}

class SocketServerTest : public ::testing::Test {
  protected:
    std::string Path() const { return dir_.File("zelmora.dde"); }

    // Every answer goes to window_, so the tests can read back what the window was asked.
    std::unique_ptr<SocketServer> Make(ServerLimits limits = {}) {
        auto server = std::make_unique<SocketServer>(
            Path(), [this](std::string_view data) { return AnswerPoke(window_, data); }, limits);
        return server;
    }
    // Lets the server run in this thread for a while.
    static void Pump(SocketServer& server, std::chrono::milliseconds time) {
        // A do-while, so Process runs at least once even for a zero time. Process is called after
        // every poll, even one that timed out, so the server's timers are also checked.
        auto end = Clock::now() + time;
        do {
            pollfd watch{server.Fd(), POLLIN, 0};
            poll(&watch, 1, 10);
            server.Process();
        } while (Clock::now() < end);
    }
    // A client of the server running in another thread.
    AskResult AskWhileServing(SocketServer& server, const std::string& code,
                              const std::string& layout) {
        std::atomic<bool> done{false};
        // AskBySocket blocks until it gets an answer, so the server must be pumped on another
        // thread. Joining before returning means only this thread touches the server again.
        std::thread serving([&] {
            while (!done) Pump(server, 5ms);
        });
        AskResult result = AskBySocket(Path(), code, layout, 3s);
        done = true;
        serving.join();
        return result;
    }

    zelmora::test::TempDir dir_;
    test::FakeWindow window_;
};

TEST_F(SocketServerTest, AnswersAClientThroughAPrivateSocket) {
    auto server = Make();
    ASSERT_EQ(server->Listen(), ListenStatus::Listening) << server->Error();
    struct stat st {};
    ASSERT_EQ(lstat(Path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // The socket must be readable and writable only by its owner (mode 0600).
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // FakeWindow has 1 entry for this code, so the answer is One. The text is the window's copy
    // text, the layout in brackets.
    AskResult one = AskWhileServing(*server, "100-0001", J("〒 県 市 町"));
    ASSERT_EQ(one.status, AskResult::Status::Answered) << one.error;
    EXPECT_EQ(one.found, Found::One);
    EXPECT_EQ(one.text, "[" + J("〒 県 市 町") + "]");
    // "100" has 40 entries, so the answer is Several and the text is "*" rather than any copy
    // text.
    AskResult several = AskWhileServing(*server, "100", J("町"));
    EXPECT_EQ(several.found, Found::Several);
    EXPECT_EQ(several.text, "*");
    // An unknown code gives None with empty text.
    AskResult none = AskWhileServing(*server, "999-9999", J("町"));
    EXPECT_EQ(none.found, Found::None);
    EXPECT_EQ(none.text, "");

    // Destroying the server removes the socket file. A later ask then finds no listener and
    // reports NoWindow instead of hanging.
    server.reset();
    EXPECT_NE(lstat(Path().c_str(), &st), 0) << "the socket file goes with the server";
    EXPECT_EQ(AskBySocket(Path(), "100-0001", "", 1s).status, AskResult::Status::NoWindow);
}

TEST_F(SocketServerTest, StaleSocketIsReplacedALiveOneIsNeverStolen) {
    {  // A crashed run: the file stays, nobody listens.
        // Binding creates the socket file, and closing without listen leaves a file that refuses
        // every connect, like one left by a crash.
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, Path().c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }
    auto first = Make();
    ASSERT_EQ(first->Listen(), ListenStatus::Listening) << first->Error();

    // The first server answers connects, so the second must report InUse and not unlink and rebind
    // the path.
    auto second = Make();
    EXPECT_EQ(second->Listen(), ListenStatus::InUse);
    second.reset();  // must not remove the first one's socket
    EXPECT_EQ(AskWhileServing(*first, "100-0001", J("町")).found, Found::One);
}

TEST_F(SocketServerTest, SomethingElseAtThePathIsLeftAlone) {
    // A regular file at the path is not a socket, so Listen fails and the file's contents survive
    // the server's destructor.
    dir_.Write("zelmora.dde", "user data");
    auto server = Make();
    EXPECT_EQ(server->Listen(), ListenStatus::Failed);
    server.reset();
    EXPECT_EQ(dir_.Read("zelmora.dde"), "user data");
    // 200 bytes do not fit in sockaddr_un's sun_path, so Listen must fail. No handler is needed
    // because nothing is ever answered.
    auto tooLong = std::make_unique<SocketServer>(std::string(200, 'x'), nullptr);
    EXPECT_EQ(tooLong->Listen(), ListenStatus::Failed);
}

// Each hostile client is closed on its own; a well-behaved client beside it is answered.
TEST_F(SocketServerTest, HostileClientsAreClosedAndOthersKeepBeingAnswered) {
    ServerLimits limits;
    // Both timeouts are 1 s, above the 800 ms the good ask may take: that ask must not wait on any
    // hostile client's timeout.
    limits.openTime = 1000ms;
    limits.frameTime = 1000ms;
    auto server = Make(limits);
    ASSERT_EQ(server->Listen(), ListenStatus::Listening);
    struct Case {
        const char* what;
        std::string bytes;
        bool closeAfterSending;
    };
    // A header whose length is over the limits, followed by 1000 filler bytes; the frame is never
    // completed.
    std::string oversized = std::string("\0\1\0\1P", 5) + std::string(1000, 'x');
    const Case cases[] = {
        {"oversized frame", oversized, false},
        {"garbage", "\x16\x03\x01 hello garbage", false},
        {"server frame from a client",
         EncodeFrame(FrameKind::Open, kTopic) + EncodeFrame(FrameKind::Value, ItemBody(kItem, "x")),
         false},
        {"stops in the middle of a frame", OpenAndPoke("100-0001").substr(0, 16), false},
        {"connects and sends nothing", "", false},
        {"opens and never finishes its header",
         EncodeFrame(FrameKind::Open, kTopic) + std::string("\0\0", 2), false},
        {"disconnects mid-frame", OpenAndPoke("100-0001|x").substr(0, 14), true},
    };
    std::vector<int> hostile;
    // All hostile clients stay connected at once. The mid-frame one hangs up by itself and is
    // stored as -1, so it is not checked later.
    for (const Case& c : cases) {
        int fd = Connect(Path());
        ASSERT_GE(fd, 0) << c.what;
        if (!c.bytes.empty()) SendAll(fd, c.bytes);
        if (c.closeAfterSending) close(fd);
        hostile.push_back(c.closeAfterSending ? -1 : fd);
    }
    // The window answers at once while they hang around.
    auto start = Clock::now();
    EXPECT_EQ(AskWhileServing(*server, "100-0001", J("町")).found, Found::One);
    EXPECT_LT(Clock::now() - start, 800ms);
    // 1500 ms of pumping passes both 1 s timeouts, so every remaining hostile client must have
    // been closed by then.
    Pump(*server, 1500ms);
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        if (hostile[i] < 0) continue;
        EXPECT_TRUE(ClosedByServer(hostile[i])) << cases[i].what;
        close(hostile[i]);
    }
    EXPECT_EQ(server->Clients(), 0u);
    // Exactly one Search call means no hostile poke got through, including the partial ones.
    EXPECT_EQ(window_.searched.size(), 1u) << "only the good client's poke reached the window";
}

TEST_F(SocketServerTest, OpenConversationMayIdleAndTwentyClientsAreServedAtOnce) {
    ServerLimits limits;
    // The open timeout is 200 ms, and the idle client below waits 400 ms after opening. It must
    // survive, so this timeout only applies before the Open frame.
    limits.openTime = 200ms;
    auto server = Make(limits);
    ASSERT_EQ(server->Listen(), ListenStatus::Listening);
    int idle = Connect(Path());
    SendAll(idle, EncodeFrame(FrameKind::Open, kTopic));
    Pump(*server, 400ms);
    EXPECT_FALSE(ClosedByServer(idle));

    std::atomic<bool> done{false};
    std::thread serving([&] {
        while (!done) Pump(*server, 5ms);
    });
    std::vector<std::thread> clients;
    std::atomic<int> answered{0};
    // 20 threads with their own connections, 5 asks each: all 100 must be answered while the idle
    // client is still connected.
    for (int i = 0; i < 20; ++i)
        clients.emplace_back([&] {
            SocketClient client;
            if (!client.Connect(Path())) return;
            for (int round = 0; round < 5; ++round) {
                // "1000001" has no dash. FakeWindow inserts one after 3 digits, so this finds
                // "100-0001" with one entry.
                AskResult result = AskBySocket(client, "1000001", J("〒"), 5s);
                if (result.found == Found::One && result.text == "[" + J("〒") + "]") ++answered;
            }
        });
    for (auto& client : clients) client.join();
    done = true;
    serving.join();
    EXPECT_EQ(answered, 100);
    close(idle);
}

TEST_F(SocketServerTest, ClientThatDoesNotReadItsAnswersIsClosed) {
    ServerLimits limits;
    // A small unread limit and a small receive buffer make answers pile up on the server side
    // soon, since this client never reads.
    limits.maxUnread = 4096;
    auto server = Make(limits);
    ASSERT_EQ(server->Listen(), ListenStatus::Listening);
    int fd = Connect(Path());
    int small = 4096;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    std::string requests = EncodeFrame(FrameKind::Open, kTopic);
    std::string value = "100-0001|" + std::string(2000, 'x');
    // 200 pokes with values over 2000 bytes, then Advise and 400 Requests, produce many answers
    // that are never read.
    for (int i = 0; i < 200; ++i) requests += EncodeFrame(FrameKind::Poke, ItemBody(kItem, value));
    requests += EncodeFrame(FrameKind::Advise, kItem);
    for (int i = 0; i < 400; ++i) requests += EncodeFrame(FrameKind::Request, kItem);
    // The send blocks once the socket's buffers fill, so it runs on its own thread. The shutdown
    // after the pumping ends it.
    std::thread writer([&] { send(fd, requests.data(), requests.size(), MSG_NOSIGNAL); });
    Pump(*server, 1500ms);
    EXPECT_EQ(server->Clients(), 0u);
    shutdown(fd, SHUT_RDWR);
    writer.join();
    close(fd);
}

TEST_F(SocketServerTest, ClientOfAnotherUserIsClosedAtOnce) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a client as nobody";
    auto server = Make();
    ASSERT_EQ(server->Listen(), ListenStatus::Listening);
    // Open the way on purpose: only the peer check is left to keep nobody out.
    chmod(dir_.Path().c_str(), 0711);
    chmod(Path().c_str(), 0666);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child runs as uid and gid 65534 and exits 3 to 6 at each failed step. Exit 0 means
        // the server closed the connection without sending a byte.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        int fd = Connect(Path());
        if (fd < 0) _exit(4);
        std::string bytes = OpenAndPoke("100-0001|x");
        send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        char reply[64];
        pollfd watch{fd, POLLIN, 0};
        if (poll(&watch, 1, 3000) != 1) _exit(5);
        _exit(recv(fd, reply, sizeof reply, 0) <= 0 ? 0 : 6);  // closed without a word
    }
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) Pump(*server, 10ms);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // No Search call means the foreign client's poke was dropped. The owner's ask after it shows
    // the server kept running.
    EXPECT_TRUE(window_.searched.empty());
    EXPECT_EQ(AskWhileServing(*server, "100-0001", J("町")).found, Found::One);
}

TEST(SocketPathOf, ServiceIsTheExecutableNameUpToItsFirstDot) {
    EXPECT_EQ(ServiceName("/usr/bin/zelmora"), "zelmora");
    EXPECT_EQ(ServiceName("/opt/z/ABC.EXE"), "ABC");
    // Only the last path component counts: the dot in "z.d" is ignored, and "my.app.bin" stops at
    // its first dot.
    EXPECT_EQ(ServiceName("/opt/z.d/my.app.bin"), "my");
    EXPECT_EQ(SocketPath("zelmora", "/run/user/1000"), "/run/user/1000/zelmora.dde");
    // With no runtime directory there is no socket path: the result is empty instead of a path
    // relative to the working directory.
    EXPECT_EQ(SocketPath("zelmora", ""), "");
}

// The frames read whole from a client, decoded until the server closes (or a second
// passes).
std::vector<Frame> FramesUntilClosed(int fd) {
    // All bytes are read before any decoding. Reading stops at end of file, on an error, or after
    // 1 s with nothing to read.
    FrameDecoder decoder;
    std::vector<Frame> frames;
    char chunk[4096];
    for (;;) {
        pollfd watch{fd, POLLIN, 0};
        if (poll(&watch, 1, 1000) <= 0) break;
        ssize_t got = recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) break;
        decoder.Feed(std::string_view(chunk, static_cast<std::size_t>(got)));
    }
    Frame frame;
    while (decoder.Next(frame) == FrameDecoder::Status::Ready) frames.push_back(frame);
    return frames;
}

// Valid frames followed by a malformed one: the valid ones are answered, then the
// connection ends.
TEST_F(SocketServerTest, FramesBeforeAMalformedOneAreAnsweredFirst) {
    auto server = Make();
    ASSERT_EQ(server->Listen(), ListenStatus::Listening);
    int fd = Connect(Path());
    ASSERT_GE(fd, 0);
    // Four bytes of length 0 after three valid frames make the fourth frame malformed.
    SendAll(fd, EncodeFrame(FrameKind::Open, kTopic) + EncodeFrame(FrameKind::Advise, kItem) +
                    EncodeFrame(FrameKind::Poke, ItemBody(kItem, "100-0001|" + J("町"))) +
                    std::string("\0\0\0\0garbage", 11));
    std::vector<Frame> frames;
    std::thread reading([&] { frames = FramesUntilClosed(fd); });
    Pump(*server, 500ms);
    reading.join();
    // The three valid frames get their answers before the connection is closed for the malformed
    // fourth one.
    ASSERT_EQ(frames.size(), 4u);  // Ack (open), Ack (advise), Ack '1' and the value
    EXPECT_EQ(frames[2].body, "1");
    // The Advise makes the server send a Value with the item name and the window's copy text,
    // "[町]".
    EXPECT_EQ(frames[3].body, ItemBody(kItem, "[" + J("町") + "]"));
    EXPECT_EQ(server->Clients(), 0u);
    close(fd);
}

// Idle conversations never lock a new client out: when every place is taken the longest
// idle one gives way, and an idle one is closed after its time anyway.
TEST_F(SocketServerTest, IdleConversationsGiveWayToNewClients) {
    ServerLimits limits;
    limits.maxClients = 4;
    // Long enough that the newest idle one is still open after the ask on a loaded machine.
    limits.idleTime = 2s;
    auto server = Make(limits);
    ASSERT_EQ(server->Listen(), ListenStatus::Listening);
    std::vector<int> idle;
    // Opening the four clients 20 ms apart gives them distinct idle ages, so "longest idle" picks
    // idle[0].
    for (int i = 0; i < 4; ++i) {
        idle.push_back(Connect(Path()));
        SendAll(idle.back(), EncodeFrame(FrameKind::Open, kTopic));
        Pump(*server, 20ms);
    }
    ASSERT_EQ(server->Clients(), 4u);
    // The ask is a fifth client with all 4 places taken. It must still be answered, which pushes
    // out the longest idle one.
    EXPECT_EQ(AskWhileServing(*server, "100-0001", J("町")).found, Found::One);
    EXPECT_TRUE(ClosedByServer(idle[0])) << "the longest idle gave way";
    EXPECT_FALSE(ClosedByServer(idle[3]));
    // The remaining idle clients must be closed by the 2 s idle timeout. The 30 s bound only keeps
    // a broken server from hanging the test.
    for (auto end = Clock::now() + 30s; server->Clients() != 0 && Clock::now() < end;)
        Pump(*server, 50ms);
    EXPECT_EQ(server->Clients(), 0u);
    for (int fd : idle) close(fd);
}

// A program of another user listening where the window's socket should be is not asked:
// the query never reaches it and its answer is never taken for the window's.
TEST_F(SocketServerTest, AServerOfAnotherUserIsNotAsked) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a server as nobody";
    // Mode 0777 lets the child, running as uid 65534, bind a socket in the test's directory.
    chmod(dir_.Path().c_str(), 0777);
    int ready[2];
    // The child writes one byte to the pipe once it listens, so the ask cannot connect before the
    // impostor is ready.
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, Path().c_str());
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(4);
        chmod(Path().c_str(), 0666);
        listen(fd, 4);
        if (write(ready[1], "x", 1) != 1) _exit(5);
        int client = accept(fd, nullptr, nullptr);
        char chunk[256];
        // Whatever it is sent counts as a leak: the status tells.
        pollfd watch{client, POLLIN, 0};
        // accept waits for the ask to connect. Any byte arriving within 2 s counts as a leaked
        // query, and the child exits 6.
        bool sent = poll(&watch, 1, 2000) == 1 && recv(client, chunk, sizeof chunk, 0) > 0;
        // A complete set of replies a real server would send. If the client took them, it would
        // report Found with "fake".
        std::string fake = EncodeFrame(FrameKind::Ack) + EncodeFrame(FrameKind::Ack) +
                           EncodeFrame(FrameKind::Ack, "1") +
                           EncodeFrame(FrameKind::Value, ItemBody(kItem, "fake"));
        send(client, fake.data(), fake.size(), MSG_NOSIGNAL);
        _exit(sent ? 6 : 0);
    }
    close(ready[1]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    AskResult result = AskBySocket(Path(), "100-0001", J("町"), 2s);
    EXPECT_EQ(result.status, AskResult::Status::NoWindow);
    EXPECT_NE(result.error.find("not of this user"), std::string::npos) << result.error;
    int status = 0;
    waitpid(child, &status, 0);
    // Exit 0 means the ask connected, sent nothing, and was turned away before the impostor's
    // replies were read.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the query reached it";
}

}  // namespace
}  // namespace zelmora::control
