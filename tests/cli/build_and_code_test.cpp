// zelmora-cli build and code, run as a user would run them.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/fixtures.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace zelmora::cli {
namespace {

using test::RunProgram;
using test::Sjis;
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

// Lines of standard input end at a lone CR too (a list saved by an old Mac program), as in
// the window's fields: each line is answered, none is cut short.
TEST(CliCode, ALoneCrEndsAnInputLine) {
    SampleFolder sample;
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::vector<std::string> found;
    } cases[] = {
        {{"code"}, "100-0001\r226-0025\r", {"\t100-0001\t", "\t226-0025\t"}},
        {{"address", "--code"},
         "東京都千代田区千代田\r北海道札幌市中央区旭ケ丘\n",
         {"100-0001\n064-0941\n"}},
    };
    for (auto& c : cases) {
        c.args.insert(c.args.end(), {"--dir", sample.dir.Path()});
        auto r = RunProgram("zelmora-cli", c.args, c.input);
        EXPECT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
        for (const auto& found : c.found)
            EXPECT_NE(r.out.find(found), std::string::npos) << c.args[0] << ": " << r.out;
    }
}

// The first line that command (run on the sample folder) writes while its input pipe
// stays open after line; "" when none comes within ten seconds.
std::string AnswerWhileThePipeStaysOpen(const SampleFolder& sample,
                                        std::vector<std::string> command, const std::string& line) {
    int in[2], out[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    std::string cli = std::string(ZELMORA_BIN_DIR) + "/zelmora-cli";
    command.insert(command.begin(), cli);
    command.push_back("--dir");
    command.push_back(sample.dir.Path());
    std::vector<char*> argv;
    for (auto& a : command) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    EXPECT_GE(pid, 0);
    if (pid == 0) {
        dup2(in[0], 0), dup2(out[1], 1);
        close(in[1]), close(out[0]);
        execv(cli.c_str(), argv.data());
        _exit(127);
    }
    close(in[0]), close(out[1]);
    std::string answer;
    EXPECT_EQ(write(in[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    pollfd p{out[0], POLLIN, 0};
    char buffer[4096];
    while (answer.find('\n') == std::string::npos && poll(&p, 1, 10000) == 1) {
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        answer.append(buffer, static_cast<size_t>(n));
    }
    close(in[1]);
    while (read(out[0], buffer, sizeof buffer) > 0) {
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << command[1];
    return answer.substr(0, answer.find('\n'));
}

// A program that asks one line at a time through a pipe gets each answer before it asks
// the next: the answers are buffered, but not held while input is awaited (an address
// list is answered in blocks, with one job or more).
TEST(CliCode, AnswersEachLineOfAPipeBeforeTheNextArrives) {
    SampleFolder sample;
    struct Case {
        std::vector<std::string> command;
        std::string line;
    } cases[] = {
        {{"code"}, "1000001\n"},
        {{"address", "--codes", "--jobs", "1"}, "東京都千代田区千代田\n"},
        {{"address", "--codes", "--jobs", "2"}, "東京都千代田区千代田\n"},
    };
    for (const auto& c : cases)
        EXPECT_NE(AnswerWhileThePipeStaysOpen(sample, c.command, c.line).find("100-0001"),
                  std::string::npos)
            << c.command[0] << " " << c.command.back() << ": no answer while the pipe stays open";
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

// A record count damaged on disk (the first record's claims the rest of the file) stops the
// lookups that meet it with a message naming the file, instead of printing megabytes.
TEST(CliCode, DamagedRecordCountIsReportedNamingTheFile) {
    SampleFolder sample;
    std::string path = sample.dir.Path() + "/Address.DAT";
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(128);
        f.write("\xff\xff\xff\x7f", 4);
    }
    struct Case {
        std::vector<std::string> args;
        std::string input;
    } cases[] = {
        {{"code", "060-0000"}, ""},
        {{"address", "--code"}, "北海道札幌市中央区旭ケ丘\n"},
    };
    for (auto& c : cases) {
        c.args.insert(c.args.end(), {"--dir", sample.dir.Path()});
        auto r = RunProgram("zelmora-cli", c.args, c.input);
        EXPECT_EQ(r.status, 1) << c.args[0];
        EXPECT_NE(r.err.find("辞書ファイルが壊れています"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
        EXPECT_LT(r.out.size(), 1000u) << c.args[0];
    }
    // Codes whose entries are intact still answer.
    auto r = RunProgram("zelmora-cli", {"code", "064-0941", "--dir", sample.dir.Path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("旭ケ丘"), std::string::npos) << r.out;
}

// A source with under half the entries of the dictionary in use is refused with a message
// that names --force, and built with it.
TEST(CliBuild, UnderHalfTheEntriesInUseNeedsForce) {
    SampleFolder sample;
    std::string kept = sample.dir.Read("IdxYub.IDX");
    sample.dir.Write("KEN_ALL.CSV", Sjis("13101,\"100  \",\"1000001\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\","
                                         "\"ﾁﾖﾀﾞ\",\"東京都\",\"千代田区\",\"千代田\","
                                         "0,0,0,0,0,0\r\n"));
    std::vector<std::string> args = {"build", sample.dir.File("KEN_ALL.CSV"), "--dir",
                                     sample.dir.Path()};
    auto refused = RunProgram("zelmora-cli", args);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("半分に足りない"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_EQ(sample.dir.Read("IdxYub.IDX"), kept);
    args.push_back("--force");
    auto forced = RunProgram("zelmora-cli", args);
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(sample.dir.Read("IdxYub.IDX").size(), 12u);
}

// A prefecture index that is missing beside its record file, or is a folder, is named by
// every command that starts from the prefectures, instead of an empty answer.
TEST(CliCode, AMissingPrefectureIndexIsNamed) {
    SampleFolder sample;
    struct Case {
        const char* what;
        const char* file;
        bool folder;  // a folder in the file's place
    } damages[] = {
        {"missing", "IdxKen.IDX", false},
        {"a folder", "IdxKen.IDX", true},
        {"business missing", "IdxKenJ.IDX", false},
    };
    const std::vector<std::vector<std::string>> commands = {
        {"prefectures"},
        {"cities", "東京都"},
        {"address", "東京都千代田区千代田"},
    };
    for (const auto& d : damages) {
        std::string path = sample.dir.File(d.file);
        std::filesystem::rename(path, path + ".kept");
        if (d.folder) std::filesystem::create_directory(path);
        for (auto args : commands) {
            SCOPED_TRACE(std::string(d.what) + ": " + args[0]);
            args.insert(args.end(), {"--dir", sample.dir.Path()});
            auto r = RunProgram("zelmora-cli", args);
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
        }
        std::filesystem::remove(path);
        std::filesystem::rename(path + ".kept", path);
    }
    auto r = RunProgram("zelmora-cli", {"prefectures", "--dir", sample.dir.Path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("東京都\n"), std::string::npos) << r.out;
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
