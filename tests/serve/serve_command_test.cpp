// zelmora-cli serve as a user starts it: the address it prints, an answer, and its end on
// SIGTERM; bad arguments are refused before anything listens.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "service_fixture.h"
#include "support/run_command.h"

// Declared here so posix_spawn can hand the child this test's own environment.
extern char** environ;

namespace zelmora::serve::test {
namespace {

using zelmora::test::RunProgram;

TEST(ServeCommand, PrintsWhereItListensAnswersAndStopsOnSigterm) {
    zelmora::test::TempDir dir;
    zelmora::test::BuildFixtureDictionaries(dir, KenAllLines());
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    std::string program = std::string(ZELMORA_BIN_DIR) + "/zelmora-cli";
    std::vector<std::string> args = {program,       "serve", "--listen",
                                     "127.0.0.1:0", "--dir", dir.Path()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, the write end becomes standard output, and the read end is closed so that only
    // this process reads from it.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Once the parent's copy of the write end is closed, the child holds the only writer, so
    // reading reaches end of file when the child exits instead of waiting forever.
    close(out[1]);

    FILE* stream = fdopen(out[0], "r");
    char line[512] = {};
    ASSERT_NE(fgets(line, sizeof line, stream), nullptr);
    std::string text = line;
    const std::string lead = "zelmora-cli serve: listening on http://127.0.0.1:";
    ASSERT_EQ(text.compare(0, lead.size(), lead), 0) << text;
    // atoi reads the digits right after the lead and stops at the first other character, so a line
    // such as "...:43117 (dictionaries in ...)" gives 43117.
    int port = std::atoi(text.c_str() + lead.size());
    EXPECT_NE(text.find("(dictionaries in " + dir.Path() + ")"), std::string::npos);

    httplib::Client client("127.0.0.1", port);
    auto res = client.Get("/v1/copy/100-0001?format=text");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "100-0001東京都千代田区千代田");

    // The test expects a normal exit with status 0, so the command must catch SIGTERM and shut
    // down rather than be killed by the signal.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    fclose(stream);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ServeCommand, RefusesBadArguments) {
    zelmora::test::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The message is pinned only where the text is given; cases with an empty message check just
    // the non-zero status and the empty standard output.
    const Case cases[] = {
        {{"--listen", "localhost:8747"},
         "zelmora-cli serve: --listen 'localhost:8747': give a numeric address such as "
         "127.0.0.1 or [::1], not a name\n"},
        {{"--listen", "127.0.0.1:99999"},
         "zelmora-cli serve: --listen '127.0.0.1:99999': the port must be a number from 0 to "
         "65535\n"},
        {{"--dir", dir.File("missing")}, ""},
        {{"extra"}, ""},
    };
    for (const auto& c : cases) {
        auto args = c.args;
        args.insert(args.begin(), "serve");
        auto result = RunProgram("zelmora-cli", args);
        EXPECT_NE(result.status, 0);
        if (*c.message) {
            EXPECT_EQ(result.err, c.message);
        }
        // Empty standard output shows that no listening line was printed, so the refusal came
        // before anything listened.
        EXPECT_EQ(result.out, "");
    }
}

}  // namespace
}  // namespace zelmora::serve::test
