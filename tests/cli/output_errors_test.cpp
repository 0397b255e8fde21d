// Every command that prints checks its output: into a full disk it fails with a message
// naming the output and a non-zero status.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace zelmora::cli {
namespace {

using test::RunProgram;
using test::TempDir;

const std::string kSample = ZELMORA_SAMPLE_DIR;

TEST(CliOutput, WritingToAFullDiskFailsNamingTheOutput) {
    TempDir dir;
    for (const char* csv : {"/KEN_ALL.CSV", "/JIGYOSYO.CSV"})
        ASSERT_EQ(RunProgram("zelmora-cli", {"build", kSample + csv, "--dir", dir.Path()}).status,
                  0);
    // Many lines, so that the output outgrows any buffer before the end.
    std::string codes;
    for (int i = 0; i < 5000; ++i) codes += "100\n";
    std::string addresses;
    for (int i = 0; i < 2000; ++i) addresses += "東京都千代田区大手町２丁目３－４\n";
    struct Case {
        std::vector<std::string> args;
        std::string input;
    } cases[] = {
        {{"code", "100"}, ""},
        {{"code"}, codes},
        {{"prefectures"}, ""},
        {{"cities", "東京都"}, ""},
        {{"list", "東京都", "千代田区"}, ""},
        {{"search", "--town", "町"}, ""},
        {{"address", "--code"}, addresses},
        {{"address"}, "東京都千代田区大手町２丁目３－４\n"},
        {{"notation", "１～３丁目"}, ""},
    };
    for (auto& c : cases) {
        std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        c.args.insert(c.args.end(), {"--dir", dir.Path()});
        if (c.args[0] == "notation") c.args.resize(2);
        auto r = RunProgram("zelmora-cli", c.args, c.input, "/dev/full");
        EXPECT_NE(r.status, 0) << what;
        EXPECT_NE(r.err.find("/dev/full"), std::string::npos) << what << ": " << r.err;
        // The same command into a file that can take it succeeds.
        auto ok = RunProgram("zelmora-cli", c.args, c.input);
        EXPECT_EQ(ok.status, 0) << what << ": " << ok.err;
        EXPECT_FALSE(ok.out.empty()) << what;
    }
}

}  // namespace
}  // namespace zelmora::cli
