// zelmora-cli build and code, run as a user would run them.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace zelmora::cli {
namespace {

using test::RunProgram;
using test::TempDir;

const std::string kSample = ZELMORA_SAMPLE_DIR;

// A folder with the sample dictionaries built by the command itself.
struct SampleFolder {
    TempDir dir;
    SampleFolder() {
        EXPECT_EQ(
            RunProgram("zelmora-cli", {"build", kSample + "/KEN_ALL.CSV", "--dir", dir.Path()})
                .status,
            0);
        EXPECT_EQ(
            RunProgram("zelmora-cli", {"build", kSample + "/JIGYOSYO.CSV", "--dir", dir.Path()})
                .status,
            0);
    }
};

TEST(CliCode, PrintsResultRowsInUtf8GeneralFirst) {
    SampleFolder sample;
    auto r = RunProgram("zelmora-cli", {"code", "100", "--dir", sample.dir.Path()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.out.substr(0, r.out.find('\n')),
        "0000001\t100-0000\t東京都\t千代田区\t以下に掲載がない場合\t\tﾁﾖﾀﾞｸ\tｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ");
    EXPECT_NE(r.out.find("1000005\t100-"
                         "8111\t東京都\t千代田区\t大手町２丁目３－４\tゼルモラ銀行　本店\t\t\tｾﾞﾙﾓﾗ"
                         "ｷﾞﾝｺｳ ﾎﾝﾃﾝ\n"),
              std::string::npos)
        << r.out;
}

TEST(CliCode, ReadsPrefixesFromStandardInputAndWritesCp932OnRequest) {
    SampleFolder sample;
    auto r = RunProgram("zelmora-cli", {"code", "--dir", sample.dir.Path(), "--encoding", "cp932"},
                        "1000001\n226-0025\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\x93\x8C\x8B\x9E\x93\x73"), std::string::npos);  // 東京都 in CP932
    EXPECT_NE(r.out.find("100-0001"), std::string::npos);
    EXPECT_NE(r.out.find("226-0025"), std::string::npos);
}

TEST(CliCode, BadInputIsReportedWithANonZeroStatus) {
    SampleFolder sample;
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"code", "12", "--dir", sample.dir.Path()}, "not a postal code prefix"},
        {{"code", "abc", "--dir", sample.dir.Path()}, "not a postal code prefix"},
        {{"code", "100", "--dir", "/nonexistent-folder"}, "no general dictionary"},
        {{"code", "100", "--encoding", "latin1"}, "--encoding"},
        {{"build", "/nonexistent/KEN_ALL.CSV", "--dir", sample.dir.Path()},
         "/nonexistent/KEN_ALL.CSV"},
        {{"build", kSample + "/KEN_ALL.CSV", "--dir", "/nonexistent-folder"},
         "/nonexistent-folder/_Address.DAT"},
        {{"build", "/tmp/addresses.csv"}, "cannot tell which dictionary"},
        {{"frobnicate"}, "unknown command"},
    };
    for (const auto& c : cases) {
        auto r = RunProgram("zelmora-cli", c.args);
        EXPECT_NE(r.status, 0) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(CliBuild, ForcedKindBuildsFromAnyFileName) {
    TempDir dir;
    std::filesystem::copy_file(kSample + "/KEN_ALL.CSV", dir.File("addresses.csv"));
    auto r = RunProgram("zelmora-cli",
                        {"build", dir.File("addresses.csv"), "--general", "--dir", dir.Path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" entries"), std::string::npos) << r.out;
    // A file without a single entry replaces nothing.
    dir.Write("empty.csv", "");
    r = RunProgram("zelmora-cli",
                   {"build", dir.File("empty.csv"), "--general", "--dir", dir.Path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("empty.csv"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zelmora::cli
