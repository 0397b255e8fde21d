// The line-macro runtime: the four conversions, macro selection, messages, errors and
// cancelling, with fake platform services.

#include "linemacro/ty_macro.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "linemacro_fixture.h"
#include "platform/message_pump.h"
#include "platform/wait_cursor.h"
#include "text/encoding.h"

namespace zelmora::linemacro {
namespace {

using test::CrLfLines;
using test::RuntimeFixture;
using test::Sjis;
using Outcome = ConversionResult::Outcome;
using Lines = std::vector<std::string>;

// CP932 to UTF-8, for readable expected values.
std::string Utf8(const std::string& sjis) {
    return text::SjisToUtf8(sjis);
}

// Numbers the lines it keeps and drops every second one.
const char* const kNumberOddLines =
    "BEGIN\n"
    "  IF LINENO mod 2 = 0 THEN CopyLine := False\n"
    "  ELSE Line := Line + TAB + IntToStr(LINENO);\n"
    "END.";

// Drops every line, so a run produces no output lines.
const char* const kDropAll = "BEGIN CopyLine := False; END.";

// Fails at the third input line (division by zero).
const char* const kFailAtThirdLine =
    "VAR n : Integer;\n"
    "BEGIN\n"
    "  n := 6 div (3 - LINENO);\n"
    "  Line := Line + IntToStr(n);\n"
    "END.";

// Each ConvertLine runs the macro from the start, so VAR n is 0 again and "y" gives 1. CR is a
// lone "\r" and EXEPATH is the program folder. ConvertLine returns false when the macro clears
// CopyLine.
TEST(TYMacroLines, EveryLineIsAFreshRunWithTheHostVariables) {
    RuntimeFixture f(false);
    auto rt = f.Runtime();
    std::string out;
    // an empty macro passes the line on
    ASSERT_TRUE(rt->ConvertLine("a b", out));
    EXPECT_EQ(out, "a b");
    // Each element is one line of the macro source.
    rt->SetMacroText({"VAR n : Integer;", "BEGIN n := n + 1;",
                      "Line := Line + IntToStr(n) + CR + TAB + EXEPATH; END."});
    ASSERT_TRUE(rt->ConvertLine("x", out));
    ASSERT_TRUE(rt->ConvertLine("y", out));  // the macro's own n starts again
    EXPECT_EQ(out, "y1\r\t" + f.dir.Path());
    rt->SetMacroText({kDropAll});
    EXPECT_FALSE(rt->ConvertLine("x", out));
    rt->SetMacroText({"BEGIN LINENO := 5; END."});  // read-only for the macro
    EXPECT_THROW(rt->ConvertLine("x", out), macro::MacroError);
}

// LINENO counts every input line, dropped ones included, so the kept lines are numbered 1, 3 and
// 5. The last line "e" has no line end in the input but gets CR LF, and lines counts all five
// lines read.
TEST(TYMacroFiles, FileToFileNumbersAndDropsLinesAndEndsEveryLineWithCrLf) {
    RuntimeFixture f(false);
    f.dir.Write("in.txt", "a\nb\r\nc\r\nd\ne");
    auto rt = f.Runtime();
    rt->CopyFileToFile(f.dir.Path(), "in.txt", f.dir.Path(), "out.txt", Sjis(kNumberOddLines));
    EXPECT_EQ(f.dir.Read("out.txt"), "a\t1\r\nc\t3\r\ne\t5\r\n");
    EXPECT_EQ(rt->LastResult().outcome, Outcome::Completed);
    EXPECT_EQ(rt->LastResult().lines, 5);
    EXPECT_TRUE(f.Messages().empty());
    EXPECT_TRUE(f.TemporaryFiles().empty());
}

// The expected output is the input byte for byte, including the empty line and the LF endings.
TEST(TYMacroFiles, AnEmptyFolderMeansTheDictionaryFolderAndAnEmptyMacroCopies) {
    RuntimeFixture f(false);
    f.dir.Write("in.txt", "a\n\nb\n");
    f.Runtime()->CopyFileToFile("", "in.txt", "", "out.txt", "");
    EXPECT_EQ(f.dir.Read("out.txt"), "a\n\nb\n");  // files keep their empty lines and ends
}

// The old "old" content is truncated to zero bytes, not left in place.
TEST(TYMacroFiles, DroppingEveryLineLeavesAnEmptyFile) {
    RuntimeFixture f(false);
    f.dir.Write("in.txt", "a\nb\n");
    f.dir.Write("out.txt", "old");
    f.Runtime()->CopyFileToFile(f.dir.Path(), "in.txt", f.dir.Path(), "out.txt", Sjis(kDropAll));
    struct stat st {};
    ASSERT_EQ(stat(f.dir.File("out.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
}

// Each case refers to one file through a different spelling: a trailing slash, a doubled slash,
// the program folder given as "", "/." or a symlink. All are refused, and the source keeps its
// content.
TEST(TYMacroFiles, TheSameFileIsRefusedHoweverItIsNamed) {
    RuntimeFixture f(false);
    f.dir.Write("a.txt", "keep\r\n");
    ASSERT_EQ(symlink(f.dir.File("a.txt").c_str(), f.dir.File("link.txt").c_str()), 0);
    std::string d = f.dir.Path();
    struct Case {
        std::string folder1, file1, folder2, file2;
    } cases[] = {
        {d, "a.txt", d, "a.txt"},
        {d + "/", "a.txt", d, "a.txt"},  // trailing slash removed first
        {d, "a.txt", d + "//", "a.txt"},
        {"", "a.txt", d, "a.txt"},        // the dictionary folder
        {d + "/.", "a.txt", d, "a.txt"},  // another name of the same file
        {d, "a.txt", d, "link.txt"},
    };
    for (const auto& c : cases) {
        // Cleared before each case so that each case is expected to add exactly one message.
        f.dialogs.messages.clear();
        f.Runtime()->CopyFileToFile(c.folder1, c.file1, c.folder2, c.file2, Sjis(kDropAll));
        EXPECT_EQ(f.Messages(), Lines{"同じファイルにコピーすることはできません"})
            << c.folder1 << " " << c.folder2 << " " << c.file2;
        EXPECT_EQ(f.dir.Read("a.txt"), "keep\r\n");
    }
}

// The message gives the full path that was tried. The outcome is NotStarted, and no destination
// file is created.
TEST(TYMacroFiles, AMissingSourceIsNamedAndNothingIsWritten) {
    RuntimeFixture f(false);
    auto rt = f.Runtime();
    rt->CopyFileToFile(f.dir.Path(), "none.txt", f.dir.Path(), "out.txt", "");
    EXPECT_EQ(f.Messages(), Lines{"ファイル " + f.dir.File("none.txt") + " が存在しません"});
    // a folder given with an empty file name is no file either
    rt->CopyFileToClip(f.dir.Path() + "/", "", "");
    EXPECT_EQ(f.Messages().back(), "ファイル " + f.dir.Path() + "/ が存在しません");
    EXPECT_EQ(access(f.dir.File("out.txt").c_str(), F_OK), -1);
    EXPECT_EQ(rt->LastResult().outcome, Outcome::NotStarted);
}

// A folder of "@" opens a file dialog whose filter uses the file name as both description and
// pattern. The source dialog is an open dialog and the destination dialog a save dialog, taking
// the answers in that order.
TEST(TYMacroFiles, AtSignAsksForTheFilesWithFileAsFilter) {
    RuntimeFixture f(false);
    f.dir.Write("list.csv", "a\r\nb\r\n");
    f.fileDialogs.answers = {f.dir.File("list.csv"), f.dir.File("result.csv")};
    auto rt = f.Runtime();
    rt->CopyFileToFile("@", "*.csv", "@", "*.csv", "");
    ASSERT_EQ(f.fileDialogs.shown.size(), 2u);
    EXPECT_FALSE(f.fileDialogs.shown[0].save);
    EXPECT_EQ(Utf8(f.fileDialogs.shown[0].title), "コピー元のファイルを指定してください。");
    EXPECT_EQ(f.fileDialogs.shown[0].filter.description, "*.csv");
    EXPECT_EQ(f.fileDialogs.shown[0].filter.pattern, "*.csv");
    EXPECT_TRUE(f.fileDialogs.shown[1].save);
    EXPECT_EQ(Utf8(f.fileDialogs.shown[1].title), "コピー先のファイルを指定してください。");
    EXPECT_EQ(f.dir.Read("result.csv"), "a\r\nb\r\n");

    // cancelling a dialog ends the operation without a message
    rt->CopyFileToFile("@", "*.csv", f.dir.Path(), "other.csv", "");
    // With the answers used up, the dialogs report a cancel. Only the empty-clipboard call adds a
    // message, so exactly one message is expected.
    rt->CopyClipToFile("@", "*.csv", "");  // the clipboard check comes first
    f.clipboard.SetText("x");
    rt->CopyClipToFile("@", "*.csv", "");
    EXPECT_EQ(f.Messages(), Lines{"クリップボードに、文字データがありません"});
    EXPECT_EQ(access(f.dir.File("other.csv").c_str(), F_OK), -1);
}

TEST(TYMacroFiles, AnErrorNamesTheInputLineAndKeepsTheLinesBefore) {
    RuntimeFixture f(false);
    f.dir.Write("in.txt", "a\nb\nc\nd\ne\n");
    auto rt = f.Runtime();
    rt->CopyFileToFile(f.dir.Path(), "in.txt", f.dir.Path(), "out.txt", Sjis(kFailAtThirdLine));
    EXPECT_EQ(f.Messages(),
              Lines{"3行 でエラーが発生しました！\rゼロによる除算（マクロの 3 行目）"});
    // The lines converted before the error stay in the file, and the all-LF input keeps LF
    // endings.
    EXPECT_EQ(f.dir.Read("out.txt"), "a3\nb6\n");
    EXPECT_EQ(rt->LastResult().outcome, Outcome::Failed);
    EXPECT_EQ(rt->LastResult().errorLine, 3);
    EXPECT_EQ(rt->LastResult().macroLine, 3);
    EXPECT_EQ(Utf8(rt->LastResult().errorText), "ゼロによる除算");

    // a syntax error fails at the first line: the destination exists and is empty, also
    // where there was none before, from a file and from the clipboard alike
    const std::string broken = Sjis("BEGIN\n  Line := Line + ;\nEND.");
    f.dialogs.messages.clear();
    rt->CopyFileToFile(f.dir.Path(), "in.txt", f.dir.Path(), "out.txt", broken);
    rt->CopyFileToFile(f.dir.Path(), "in.txt", f.dir.Path(), "new.txt", broken);
    f.clipboard.SetText("a\r\nb");
    rt->CopyClipToFile(f.dir.Path(), "clip.txt", broken);
    for (const char* out : {"out.txt", "new.txt", "clip.txt"}) {
        EXPECT_EQ(access(f.dir.File(out).c_str(), F_OK), 0) << out;
        EXPECT_EQ(f.dir.Read(out), "") << out;
    }
    ASSERT_EQ(f.Messages().size(), 3u);
    // the interpreter's own words come with the line, so that the macro can be mended
    EXPECT_EQ(f.Messages()[0], "1行 でエラーが発生しました！\r" + Utf8(rt->LastResult().errorText) +
                                   "（マクロの 2 行目）");
    // No "__#" file is left behind after the failed runs.
    EXPECT_TRUE(f.TemporaryFiles().empty());
}

// Clipboard text is cut at CR LF. Empty lines are dropped, and the kept lines are joined with CR
// LF with none after the last.
TEST(TYMacroClipboard, ClipToClipCutsLinesAtCrAndJoinsThemWithCrLf) {
    struct Case {
        std::string in;
        const char* macro;
        std::string out;
    } cases[] = {
        {"a\r\n\r\nb\r\n", "", "a\r\nb"},  // empty lines vanish, no CR LF after the last
        {"a\nb", "", "a\nb"},              // one line holding an LF
        {"a\r\nb", kDropAll, ""},
        {"x", "BEGIN Line := ''; END.", "\r\n"},  // one empty line keeps its CR LF
        {"a\r\nb\r\nc", kNumberOddLines, "a\t1\r\nc\t3"},
    };
    for (const auto& c : cases) {
        RuntimeFixture f(false);
        f.clipboard.SetText(c.in);
        f.Runtime()->CopyClipToClip(Sjis(c.macro));
        EXPECT_EQ(f.clipboard.GetText(), c.out) << testing::PrintToString(c.in) << c.macro;
        EXPECT_TRUE(f.Messages().empty());
    }
}

// The clipboard's empty line is dropped before numbering, so "b" gets LINENO 2 and is dropped by
// the odd-line macro.
TEST(TYMacroClipboard, ClipToFileAndFileToClip) {
    RuntimeFixture f(false);
    f.clipboard.SetText("a\r\n\r\nb");
    auto rt = f.Runtime();
    rt->CopyClipToFile(f.dir.Path(), "out.txt", Sjis(kNumberOddLines));
    EXPECT_EQ(f.dir.Read("out.txt"), "a\t1\r\n");  // b was line 2

    f.dir.Write("in.txt", "\n\na\nb\n");
    rt->CopyFileToClip(f.dir.Path(), "in.txt", "");
    // leading empty lines are joined like the others, by the file's own line end
    EXPECT_EQ(f.clipboard.GetText(), "\n\na\nb");
    EXPECT_TRUE(f.Messages().empty());
}

// The first call runs on an empty clipboard. Both calls report that there is no text, and no file
// is created.
TEST(TYMacroClipboard, NoTextOnTheClipboardIsReported) {
    RuntimeFixture f(false);
    auto rt = f.Runtime();
    rt->CopyClipToClip("");
    f.clipboard.SetText(std::string("\0abc", 4));  // text ends at its NUL: nothing
    rt->CopyClipToFile(f.dir.Path(), "out.txt", "");
    EXPECT_EQ(f.Messages(), (Lines{"クリップボードに、文字データがありません",
                                   "クリップボードに、文字データがありません"}));
    EXPECT_EQ(access(f.dir.File("out.txt").c_str(), F_OK), -1);
}

// A failure with a file source leaves the clipboard empty. A failure with a clipboard source
// leaves the clipboard's text untouched.
TEST(TYMacroClipboard, AFailureEmptiesTheClipboardForFileSourcesAndKeepsItForClipboardOnes) {
    RuntimeFixture f(false);
    f.dir.Write("in.txt", "a\nb\nc\n");
    f.clipboard.SetText("before");
    auto rt = f.Runtime();
    rt->CopyFileToClip(f.dir.Path(), "in.txt", Sjis(kFailAtThirdLine));
    EXPECT_EQ(f.clipboard.GetText(), "");
    f.clipboard.SetText("a\r\nb\r\nc");
    rt->CopyClipToClip(Sjis(kFailAtThirdLine));
    EXPECT_EQ(f.clipboard.GetText(), "a\r\nb\r\nc");
    const std::string message = "3行 でエラーが発生しました！\rゼロによる除算（マクロの 3 行目）";
    EXPECT_EQ(f.Messages(), (Lines{message, message}));
}

// Each line takes 999 + 2 = 1001 bytes. The expected size places kClipboardLimit between
// 16,776,760 bytes (16760 lines, which fit) and 16,777,761 bytes (16761 lines, which would not).
TEST(TYMacroClipboard, AResultBeyondTheClipboardLimitStopsWithTheLinesThatFit) {
    RuntimeFixture f(false);
    std::string line(999, 'x');
    std::string file;
    for (int i = 0; i < 17000; ++i) file += line + "\r\n";  // 17 MB of output
    f.dir.Write("in.txt", file);
    auto rt = f.Runtime();
    rt->CopyFileToClip(f.dir.Path(), "in.txt", "");
    EXPECT_EQ(f.Messages(), Lines{"コピー可能サイズを超えましたので処理を中止します。"});
    std::string text = f.clipboard.GetText();
    EXPECT_LE(text.size(), kClipboardLimit);
    EXPECT_EQ(text.size(), 16760 * (999 + 2u));  // 16760 whole lines, each with its CR LF
    EXPECT_EQ(rt->LastResult().outcome, Outcome::SizeLimit);
}

// With 25 lines, the text is updated at 10 and 20 but not at the end. The window sits at (0, 0)
// with a cancel button and is hidden again when the run ends.
TEST(TYMacroProgress, ShownAtTheTopLeftWithCancelAndUpdatedEveryTenLines) {
    RuntimeFixture f(false);
    f.clipboard.SetText(CrLfLines(Lines(25, "x")));
    f.Runtime()->CopyClipToClip("");
    EXPECT_EQ(f.progress.texts,
              (Lines{"ただいま変換中です！", "ただいま変換中です\r  処理済み行数=10",
                     "ただいま変換中です\r  処理済み行数=20"}));
    EXPECT_TRUE(f.progress.cancelButton);
    EXPECT_EQ(f.progress.left, 0);
    EXPECT_EQ(f.progress.top, 0);
    EXPECT_FALSE(f.progress.visible);
}

TEST(TYMacroCancel, TheCancelButtonKeepsTheLinesConvertedBefore) {
    RuntimeFixture f(false);
    std::vector<std::string> lines;
    for (int i = 1; i <= 35; ++i) lines.push_back(std::to_string(i));
    f.dir.Write("in.txt", CrLfLines(lines));
    f.progress.cancelAt = 20;
    auto rt = f.Runtime();
    rt->CopyFileToClip(f.dir.Path(), "in.txt", "BEGIN Line := Line + '!'; END.");
    Lines first20;
    for (int i = 1; i <= 20; ++i) first20.push_back(std::to_string(i) + "!");
    std::string expected = CrLfLines(first20);
    expected.resize(expected.size() - 2);
    EXPECT_EQ(f.clipboard.GetText(), expected);
    EXPECT_EQ(rt->LastResult().outcome, Outcome::Cancelled);
    EXPECT_TRUE(f.Messages().empty());

    rt->CopyFileToFile(f.dir.Path(), "in.txt", f.dir.Path(), "out.txt", "");
    EXPECT_EQ(f.dir.Read("out.txt"), CrLfLines(Lines(lines.begin(), lines.begin() + 20)));
    EXPECT_TRUE(f.TemporaryFiles().empty());
}

// Line 3 never ends.
const char* const kLoopAtThirdLine =
    "VAR n : Integer;\n"
    "BEGIN\n"
    "  IF LINENO = 3 THEN WHILE True DO n := n + 1;\n"
    "  Line := Line + '!';\n"
    "END.";

TEST(TYMacroCancel, TheCancelButtonStopsAMacroThatNeverEnds) {
    RuntimeFixture f(false);
    f.dir.Write("in.txt", "a\r\nb\r\nc\r\nd\r\n");
    // the window sees the click while the macro lets messages through
    platform::FakeMessagePump pump;
    pump.onProcess = [&] {
        if (pump.calls == 5000) f.progress.Cancel();
    };
    platform::ScopedMessagePump scope(pump);
    auto rt = f.Runtime();
    rt->CopyFileToClip(f.dir.Path(), "in.txt", Sjis(kLoopAtThirdLine));
    EXPECT_EQ(f.clipboard.GetText(), "a!\r\nb!");
    EXPECT_EQ(rt->LastResult().outcome, Outcome::Cancelled);
    EXPECT_TRUE(f.Messages().empty());
}

// passes is atomic because the pump raises it on the running thread while the stopper thread reads
// it. rt->Cancel is then called from that other thread.
TEST(TYMacroCancel, CancelFromAnotherThreadStopsAMacroThatNeverEnds) {
    RuntimeFixture f(false);
    f.dir.Write("in.txt", "a\r\nb\r\nc\r\nd\r\n");
    // stop once the macro is well inside its endless loop
    std::atomic<long> passes{0};
    platform::FakeMessagePump pump;
    pump.onProcess = [&] { ++passes; };
    platform::ScopedMessagePump scope(pump);
    auto rt = f.Runtime();
    std::thread stopper([&] {
        while (passes.load() < 10000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        rt->Cancel();
    });
    rt->CopyFileToFile(f.dir.Path(), "in.txt", f.dir.Path(), "out.txt", Sjis(kLoopAtThirdLine));
    stopper.join();
    // The file keeps the two lines done before the endless loop, each with CR LF.
    EXPECT_EQ(f.dir.Read("out.txt"), "a!\r\nb!\r\n");
    EXPECT_EQ(rt->LastResult().outcome, Outcome::Cancelled);
    EXPECT_TRUE(f.Messages().empty());
}

// Without the file, the message names the Macro folder inside the program folder and no output
// file is created.
TEST(TYMacroSelect, MacroFilesComeFromTheMacroFolderWhateverTheLetterCase) {
    RuntimeFixture f(false);
    f.dir.Write("in.txt", "a\r\n");  // plain text of a Windows program: answered in CP932
    auto rt = f.Runtime();
    std::string folder = f.dir.Path() + "/Macro";
    rt->CopyFileToFile("", "in.txt", "", "out.txt", "!test.lmc");
    EXPECT_EQ(f.Messages(), Lines{"該当のマクロファイルがありません。\r\r  ﾌｫﾙﾀﾞｰ : " + folder +
                                  "\r\rの中を確認してみてください。"});
    EXPECT_EQ(access(f.dir.File("out.txt").c_str(), F_OK), -1);

    f.dir.Write("Macro/test.LMC", Sjis("// 印を付ける\r\nBEGIN Line := Line + '印'; END.\r\n"));
    rt->CopyFileToFile("", "in.txt", "", "out.txt", "!TEST.LMC");  // as the macro list names it
    EXPECT_EQ(Utf8(f.dir.Read("out.txt")), "a印\r\n");
    // MacroText holds the two lines of the macro file.
    EXPECT_EQ(rt->MacroText().size(), 2u);

    // only plain names of the folder
    f.dir.Write("outside.LMC", "BEGIN END.");
    // A name with a path part and an empty name are both refused.
    EXPECT_FALSE(rt->SelectMacro("!../outside.LMC"));
    EXPECT_FALSE(rt->SelectMacro("!"));
}

// The session is loaded before the omit list is written. The town of 100-0000 still comes out
// empty, because creating the runtime reloads the session and the lists.
TEST(TYMacroSession, CreationReloadsTheListsAndTheLookupsSeeThem) {
    RuntimeFixture f;
    dictionary::LoadDictionarySession(f.session);
    f.dir.Write("ZELMOCP1.CFG", Sjis("以下に掲載がない場合\r\n"));  // written after the load
    f.dir.Write("in.txt", Sjis("100-0000\r\n1000000\r\n100\r\n"));
    const char* macro =
        "VAR a : String;\n"
        "BEGIN\n"
        "  a := GetAddress(LineField(',', 1), '/');\n"
        "  Line := a + '|' + GetZipX('千代田', 0) + '|' + GetZip2('東京都千代田区千代田', 1)\n"
        "    + '|' + GetJZip('ゼルモラ銀行', 0) + '|' + GetZip('北海道', '札幌市中央区', '伏見', "
        "'', 0);\n"
        "  DebMsg(a);\n"
        "END.";
    // Inside a macro, LineField takes the separator and the field number, and both GetJZip and
    // GetZip take a trailing 0.
    f.Runtime()->CopyFileToFile("", "in.txt", "", "out.txt", Sjis(macro));
    EXPECT_EQ(
        Utf8(f.dir.Read("out.txt")),
        "100-0000/東京都/千代田区///ﾁﾖﾀﾞｸ/ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ/|100-0000|100-0001|100-8111|064-0943\r\n"
        "///////|100-0000|100-0001|100-8111|064-0943\r\n"
        "*100|100-0000|100-0001|100-8111|064-0943\r\n");
    // DebMsg shows one message box per input line, three in all, and the last one holds that
    // line's "*100".
    EXPECT_EQ(f.dialogs.messages.size(), 3u);  // one DebMsg per line
    EXPECT_EQ(Utf8(f.dialogs.messages[2].text), "*100");
}

TEST(TYMacroEncoding, Utf8FilesAreConvertedBothWays) {
    RuntimeFixture f(false);
    f.dir.Write("in.txt", "東京\n\xF0\x9F\x98\x80\nx\n");  // the emoji has no CP932 form
    auto rt = f.Runtime();
    rt->CopyFileToFile("", "in.txt", "", "out.txt", Sjis("BEGIN Line := Line + '都'; END."));
    EXPECT_EQ(f.dir.Read("out.txt"), "東京都\n");
    ASSERT_EQ(f.Messages().size(), 1u);
    EXPECT_EQ(f.Messages()[0].rfind("2行 でエラーが発生しました！\r", 0), 0u) << f.Messages()[0];
}

TEST(TYMacroWrite, AWriteFailureIsReportedAtItsLine) {
    RuntimeFixture f(false);
    auto rt = f.Runtime();
    // With the clipboard empty, the missing folder is never reached and the first message is about
    // the clipboard.
    rt->CopyClipToFile("/nonexistent-folder", "out.txt", "");  // no text: refused first
    f.clipboard.SetText("a");
    rt->CopyClipToFile("/nonexistent-folder", "out.txt", "");
    ASSERT_EQ(f.Messages().size(), 2u);
    // The write failure message names the full destination path, and writeFailed is set.
    EXPECT_NE(f.Messages()[1].find("/nonexistent-folder/out.txt"), std::string::npos);
    EXPECT_TRUE(rt->LastResult().writeFailed);

    // Writes to /dev/full fail with no space left, which makes the write failure happen in the
    // middle of a conversion.
    int full = open("/dev/full", O_WRONLY);
    if (full < 0) GTEST_SKIP() << "/dev/full is not there";
    FdLineSink sink(full, "/dev/full", {text::TextEncoding::Cp932, false, text::LineEnd::CrLf});
    ClipboardLineSource in("a\r\n" + std::string(100000, 'b'));
    ConversionResult r = rt->Convert(in, sink);
    close(full);
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_TRUE(r.writeFailed);
    // The expected errorLine is 2, the long second line, and the message starts with that line
    // number and the device path.
    EXPECT_EQ(r.errorLine, 2);
    EXPECT_EQ(f.Messages().back().rfind(
                  "2行 でエラーが発生しました！\rファイル /dev/full に書き込めません", 0),
              0u)
        << f.Messages().back();
}

// Changes counts 4 for the two calls: on and off for each, including the run whose macro file is
// missing.
TEST(TYMacroCursor, TheWaitCursorIsBackToNormalOnEveryPathOut) {
    RuntimeFixture f(false);
    platform::FakeCursorService cursor;
    platform::SetCurrentCursorService(&cursor);
    f.clipboard.SetText("a");
    auto rt = f.Runtime();
    rt->CopyClipToClip("!missing.LMC");
    EXPECT_FALSE(cursor.waiting);
    rt->CopyClipToClip(Sjis(kDropAll));
    EXPECT_FALSE(cursor.waiting);
    EXPECT_EQ(cursor.changes, 4);
    // Cleared so that no later test reaches this local cursor service after it is gone.
    platform::SetCurrentCursorService(nullptr);
}

}  // namespace
}  // namespace zelmora::linemacro
