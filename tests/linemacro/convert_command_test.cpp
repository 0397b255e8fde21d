// zelmora-cli convert, run as a user would run it, on the fixture dictionaries.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "linemacro_fixture.h"
#include "support/run_command.h"

namespace zelmora::linemacro {
namespace {

using test::Sjis;
using zelmora::test::RunProgram;

struct Folder {
    test::TempDir dir;
    Folder() { test::BuildSmallDictionaries(dir); }
    std::vector<std::string> Args(std::vector<std::string> args) const {
        args.insert(args.begin(), {"convert", "--dir", dir.Path()});
        return args;
    }
};

TEST(ConvertCommand, StandardInputToStandardOutputInUtf8) {
    Folder f;
    f.dir.Write("m.pas", "BEGIN Line := GetZip2(Line, 1) + TAB + Line; END.\n");
    auto r = RunProgram("zelmora-cli",
                        f.Args({"--macro-file", f.dir.File("m.pas"), "--encoding", "utf-8"}),
                        "神奈川県横浜市緑区長津田町\n東京都千代田区千代田\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "226-0026\t神奈川県横浜市緑区長津田町\n100-0001\t東京都千代田区千代田\n");
}

TEST(ConvertCommand, FileToFileInCp932WithAMacroOfTheMacroFolder) {
    Folder f;
    f.dir.Write("in.txt", Sjis("神奈川県横浜市緑区長津田町\r\n"));
    f.dir.Write("out.txt", "old");
    // the default macros arrive with the first run; ".LMC" may be left out
    auto r = RunProgram(
        "zelmora-cli", f.Args({"--macro", "adr2zip", f.dir.File("in.txt"), f.dir.File("out.txt")}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(f.dir.Read("out.txt"), Sjis("226-0026\t神奈川県横浜市緑区長津田町\t\r\n"));
}

TEST(ConvertCommand, AnErrorNamesTheInputLineAndTheMacroLine) {
    Folder f;
    f.dir.Write("m.pas", "VAR n : Integer;\nBEGIN\n  n := 1 div (3 - LINENO);\nEND.\n");
    f.dir.Write("in.txt", "a\nb\nc\nd\n");
    auto r = RunProgram("zelmora-cli", f.Args({"--macro-file", f.dir.File("m.pas"),
                                               f.dir.File("in.txt"), f.dir.File("out.txt")}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("3行 でエラーが発生しました！"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 3 of " + f.dir.File("in.txt") + ": ゼロによる除算"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("macro line 3: n := 1 div (3 - LINENO);"), std::string::npos) << r.err;
    EXPECT_EQ(f.dir.Read("out.txt"), "a\nb\n");  // the lines before are kept
}

// A NUL byte inside a literal of the macro file: the literal must not run on into the
// program's next lines and put them into the data.
TEST(ConvertCommand, ANulInAMacroLiteralIsASyntaxErrorOfItsLine) {
    Folder f;
    f.dir.Write("m.pas", std::string("BEGIN\n  Line := 'x' + 'a\0b';\nEND.\n", 34));
    f.dir.Write("in.txt", "a\n");
    auto r = RunProgram("zelmora-cli", f.Args({"--macro-file", f.dir.File("m.pas"),
                                               f.dir.File("in.txt"), f.dir.File("out.txt")}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("文法エラーです['a]（マクロの 2 行目）"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("macro line 2: Line := 'x' + 'a"), std::string::npos) << r.err;
    EXPECT_EQ(f.dir.Read("out.txt"), "");
}

// A NUL byte cuts the macro's Line, and a lone lead byte becomes U+FFFD in UTF-8: both stay
// as they are, but the run says so once on standard error.
TEST(ConvertCommand, QuietChangesOfTheTextAreReportedOnce) {
    Folder f;
    f.dir.Write("same.pas", "BEGIN END.");
    f.dir.Write("lead.pas", "BEGIN Line := Line + #$82; END.");
    const std::string none;
    struct Case {
        const char* macro;
        const char* encoding;
        std::string input, out, warning;
    } cases[] = {
        {"same.pas", "cp932", std::string("ab\0cd\nef\ngh\0\n", 13), "ab\nef\ngh\n",
         "warning: 2 input line(s) held a NUL byte, the first at line 1"},
        {"lead.pas", "utf-8", "x\ny\n", "x\xEF\xBF\xBD\ny\xEF\xBF\xBD\n",
         "warning: 2 output line(s) held bytes that are not CP932, written as U+FFFD"},
        {"lead.pas", "cp932", "x\n", "x\x82\n", none},
        {"same.pas", "utf-8", "x\n", "x\n", none},
    };
    for (const auto& c : cases) {
        auto r = RunProgram("zelmora-cli",
                            f.Args({"--macro-file", f.dir.File(c.macro), "--encoding", c.encoding}),
                            c.input);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out) << c.macro << " " << c.encoding;
        if (c.warning.empty()) {
            EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
        } else {
            EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("warning", r.err.find("warning") + 1), std::string::npos) << r.err;
        }
    }
}

TEST(ConvertCommand, RefusalsSayWhatIsWrong) {
    Folder f;
    f.dir.Write("in.txt", "a\n");
    f.dir.Write("m.pas", "BEGIN END.");
    std::string in = f.dir.File("in.txt");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {f.Args({in}), "give --macro NAME or --macro-file PATH"},
        {f.Args({"--macro", "x", "--macro-file", "y", in}),
         "give --macro NAME or --macro-file PATH"},
        {f.Args({"--macro-file", f.dir.File("m.pas"), in, in}), "same file"},
        {f.Args({"--macro-file", f.dir.File("m.pas"), f.dir.File("none.txt")}), "no such file"},
        {f.Args({"--macro", "NOSUCH", in}), "該当のマクロファイルがありません。"},
        {f.Args({"--macro-file", f.dir.File("m.pas"), "--encoding", "latin1", in}), "--encoding"},
    };
    for (const auto& c : cases) {
        auto r = RunProgram("zelmora-cli", c.args);
        EXPECT_NE(r.status, 0) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_EQ(f.dir.Read("in.txt"), "a\n");
}

// The "__#XXXXXXXX.TMP" files in folder.
std::vector<std::string> TempFiles(const test::TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        if (e.path().filename().string().rfind("__#", 0) == 0)
            names.push_back(e.path().filename().string());
    return names;
}

// Stopped while it waits for input, convert removes its work file beside the output and
// leaves the output as it was; the work file of a run killed outright is removed by a later
// run in that folder.
TEST(ConvertCommand, AStoppedRunLeavesNoWorkFile) {
    Folder f;
    f.dir.Write("m.pas", "BEGIN Line := Line; END.\n");
    f.dir.Write("out.txt", "old");
    for (int signal : {SIGTERM, SIGHUP, SIGKILL}) {
        ASSERT_TRUE(TempFiles(f.dir).empty()) << "before signal " << signal;
        zelmora::test::RunningProgram convert(
            "zelmora-cli",
            f.Args({"--macro-file", f.dir.File("m.pas"), "-", f.dir.File("out.txt")}));
        ASSERT_TRUE(convert.Started());
        // Enough lines for the input's form to be known, with more still to come.
        std::string lines;
        for (int i = 0; i < 20000; ++i) lines += "line\n";
        convert.Feed(lines);
        for (int i = 0; i < 200 && TempFiles(f.dir).empty(); ++i) usleep(20000);
        ASSERT_EQ(TempFiles(f.dir).size(), 1u) << "signal " << signal;
        convert.Signal(signal);
        auto r = convert.Wait();
        EXPECT_NE(r.status, 0) << "signal " << signal;
        EXPECT_EQ(f.dir.Read("out.txt"), "old") << "signal " << signal;
        if (signal == SIGKILL) {
            std::string left = f.dir.File(TempFiles(f.dir).at(0));
            timespec old[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
            utimensat(AT_FDCWD, left.c_str(), old, 0);
            auto next = RunProgram(
                "zelmora-cli",
                f.Args({"--macro-file", f.dir.File("m.pas"), "-", f.dir.File("other.txt")}), "x\n");
            EXPECT_EQ(next.status, 0) << next.err;
        }
        EXPECT_TRUE(TempFiles(f.dir).empty()) << "signal " << signal << ": " << r.err;
    }
}

}  // namespace
}  // namespace zelmora::linemacro
