// Settings and rule files in the dictionary folder that are not plain files of a sane size:
// every command goes on without them, saying which file it left out.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace zelmora::cli {
namespace {

using test::CommandResult;
using test::RunningProgram;
using test::TempDir;

const std::string kSample = ZELMORA_SAMPLE_DIR;

// Runs the command; one still running after a minute is killed (its status then tells).
CommandResult RunWithDeadline(const std::vector<std::string>& args, const std::string& input) {
    RunningProgram program("zelmora-cli", args);
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!ended.wait_for(lock, std::chrono::seconds(60), [&] { return done; }))
            program.Signal(SIGKILL);
    });
    program.Feed(input);
    program.CloseInput();
    CommandResult r = program.Wait();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    ended.notify_one();
    watchdog.join();
    return r;
}

TEST(CliSettingsFiles, AFifoOrHugeRuleFileIsLeftOutWithAWarning) {
    TempDir dir;
    for (const char* csv : {"/KEN_ALL.CSV", "/JIGYOSYO.CSV"})
        ASSERT_EQ(
            test::RunProgram("zelmora-cli", {"build", kSample + csv, "--dir", dir.Path()}).status,
            0);
    ASSERT_EQ(mkfifo(dir.File("ZELMOXF0.CFG").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(dir.File("ZELMO.INI").c_str(), 0600), 0);
    dir.Write("ZELMOXF2.CFG", std::string(16 << 20, 'x') + "\r\n");
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string out;  // part of the answer
    } cases[] = {
        {{"address", "--code"}, "東京都千代田区千代田\n", "100-0001"},
        {{"search", "--town", "千代田"}, "", "100-0001"},
        {{"code", "100-0001"}, "", "千代田"},
    };
    for (auto& c : cases) {
        std::string what = c.args[0];
        c.args.insert(c.args.end(), {"--dir", dir.Path()});
        CommandResult r = RunWithDeadline(c.args, c.input);
        EXPECT_EQ(r.status, 0) << what << ": " << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << what << ": " << r.out;
        if (what != "code") {  // only the address searches read the rule files
            EXPECT_NE(r.err.find(dir.File("ZELMOXF0.CFG") + ": not a regular file"),
                      std::string::npos)
                << what << ": " << r.err;
            EXPECT_NE(r.err.find(dir.File("ZELMOXF2.CFG") + ": larger than"), std::string::npos)
                << what << ": " << r.err;
        }
    }
}

}  // namespace
}  // namespace zelmora::cli
