// zelmora-cli ask against a server of this process that answers like the window.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "control/socket_server.h"
#include "fake_window.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "text/encoding.h"

namespace zelmora::control {
namespace {

using namespace std::chrono_literals;
using text::J;
using zelmora::test::RunProgram;

// A window answering on both channels while a command runs.
class AskCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", dir_.Path().c_str(), 1);
        ASSERT_EQ(server_.Listen(), ListenStatus::Listening);
        serving_ = std::thread([this] {
            while (!done_) {
                pollfd watch{server_.Fd(), POLLIN, 0};
                poll(&watch, 1, 10);
                server_.Process();
                if (registry_) PollCommandChannel(settings::TReg(dir_.File("Nimbalt")), window_);
            }
        });
    }
    void TearDown() override {
        done_ = true;
        serving_.join();
        unsetenv("XDG_CONFIG_HOME");
    }
    zelmora::test::CommandResult Ask(std::vector<std::string> args) {
        args.insert(args.begin(), "ask");
        args.insert(args.end(), {"--socket", dir_.File("zelmora.dde")});
        return RunProgram("zelmora-cli", args);
    }

    zelmora::test::TempDir dir_;
    test::FakeWindow window_;
    SocketServer server_{dir_.File("zelmora.dde"),
                         [this](std::string_view data) { return AnswerPoke(window_, data); }};
    std::atomic<bool> done_{false};
    std::atomic<bool> registry_{true};
    std::thread serving_;
};

TEST_F(AskCommand, PrintsTheAnswerAndTellsWhatWasFoundByItsStatus) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    const Case cases[] = {
        {{"100-0001", "--layout", "〒 県"}, 0, "[〒 県]\n"},
        {{"100-0001", "--layout", "〒 県", "--channel", "registry"}, 0, "[〒 県]\n"},
        {{"100", "--layout", "町"}, 2, "*\n"},
        {{"100", "--layout", "町", "--channel", "registry"}, 2, "*\n"},
        {{"999-9999", "--layout", "町"}, 1, "\n"},
        {{"999-9999", "--layout", "町", "--channel", "registry"}, 1, "なし\n"},
        // An empty layout answers the empty text even for one entry.
        {{"100-0001", "--layout", ""}, 0, "\n"},
        {{"100-0001", "--layout", "", "--channel", "registry"}, 0, "\n"},
    };
    for (const Case& c : cases) {
        auto result = Ask(c.args);
        std::string what = c.args[0] + " " + c.args.back();
        EXPECT_EQ(result.status, c.status) << what << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << what;
    }
}

TEST_F(AskCommand, Cp932OnTheTerminalBothWays) {
    auto result = Ask({"100-0001", "--layout", J("県 市"), "--encoding", "cp932"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "[" + J("県 市") + "]\n");
}

TEST_F(AskCommand, NoWindowAndBadArgumentsHaveTheirOwnStatus) {
    registry_ = false;
    auto socket = RunProgram("zelmora-cli", {"ask", "100-0001", "--socket", dir_.File("none.dde")});
    EXPECT_EQ(socket.status, 3);
    EXPECT_NE(socket.err.find("no answer"), std::string::npos) << socket.err;
    auto registry = Ask({"100-0001", "--channel", "registry", "--timeout", "0.3"});
    EXPECT_EQ(registry.status, 3);
    // The command nobody took is withdrawn, so that a later start does not carry it out.
    EXPECT_EQ(dir_.Read("Nimbalt/Zelmora！/Ctrl/Cmd"), "");

    for (std::vector<std::string> args : {std::vector<std::string>{},
                                          {"100", "200"},
                                          {"100", "--channel", "dde"},
                                          {"100", "--timeout", "0"},
                                          {"100", "--timeout", "soon"},
                                          {"100", "--wait"},
                                          {"100", "--layout", "\xff"}}) {
        args.insert(args.begin(), "ask");
        EXPECT_EQ(RunProgram("zelmora-cli", args).status, 4) << testing::PrintToString(args);
    }
}

// Without XDG_RUNTIME_DIR the socket is looked for in /tmp/zelmora-<uid> (here a folder
// standing for /tmp). A server that someone else planted there, in a folder of theirs or
// one open to all, must never get the query: ask refuses the folder, says so, and finds
// no window rather than asking the stranger. Run as root (as in CI) the planted server
// even has our user id, so only the folder's check keeps the query from it.
TEST(AskCommandPlanted, AServerInSomeoneElsesSharedFolderIsNeverAsked) {
    zelmora::test::TempDir tmp, cache;
    std::string planted = tmp.File("zelmora-" + std::to_string(getuid()));
    ASSERT_EQ(mkdir(planted.c_str(), 0700), 0);
    test::FakeWindow window;
    SocketServer server{planted + "/zelmora.dde",
                        [&](std::string_view data) { return AnswerPoke(window, data); }};
    ASSERT_EQ(server.Listen(), ListenStatus::Listening);
    // Root gives the folder to another user; anyone else leaves it open to all.
    if (chown(planted.c_str(), 4242, 4242) != 0) {
        ASSERT_EQ(chmod(planted.c_str(), 0777), 0);
    }

    std::atomic<bool> done{false};
    std::thread serving([&] {
        while (!done) {
            pollfd watch{server.Fd(), POLLIN, 0};
            poll(&watch, 1, 10);
            server.Process();
        }
    });
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string savedRuntime = runtime ? runtime : "";
    unsetenv("XDG_RUNTIME_DIR");
    setenv("ZELMORA_SHARED_TMP", tmp.Path().c_str(), 1);
    setenv("XDG_CACHE_HOME", cache.Path().c_str(), 1);
    auto result = RunProgram("zelmora-cli", {"ask", "100-0001", "--timeout", "2"});
    unsetenv("ZELMORA_SHARED_TMP");
    unsetenv("XDG_CACHE_HOME");
    if (runtime) setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    done = true;
    serving.join();

    EXPECT_EQ(result.status, 3) << result.out;
    EXPECT_NE(result.err.find("not using " + planted), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("no answer"), std::string::npos) << result.err;
    EXPECT_TRUE(window.searched.empty());
}

}  // namespace
}  // namespace zelmora::control
