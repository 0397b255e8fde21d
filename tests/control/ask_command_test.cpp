// zelmora-cli ask against a server of this process that answers like the window.

#include <gtest/gtest.h>
#include <poll.h>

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

}  // namespace
}  // namespace zelmora::control
