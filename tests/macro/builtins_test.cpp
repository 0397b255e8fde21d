/*
 * Runs short macro programs through TPoorPascal and checks what its built-in routines return. The
 * table tests pass RunTable rows of source text, a variable to read and its expected text. Rows
 * with an empty variable name list the run's error message as the expected text instead. The
 * dialog and message-pump tests install fakes through scoped objects before the interpreter runs,
 * and then read what the fakes recorded. The Exec and Shell tests work in a temporary directory
 * and read the files the started programs write.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "macro/poor_pascal.h"
#include "macro_test_util.h"
#include "platform/dialogs.h"
#include "platform/message_pump.h"
#include "support/temp_dir.h"
#include "text/encoding.h"

namespace zelmora::test {
namespace {

// Positions count from 1 and lengths count bytes. A start below 1 acts as 1 for Copy and Insert,
// but it leaves Delete's text unchanged. Counts past the end are cut to the text. The huge Copy
// start is 2^32 + 2, so only its low 32 bits take effect. A double-byte character such as ア has
// length 2, and Pos never matches its trail byte, so 'A' is first found at 3 in 'アA'. UpperCase
// also maps full-width, Greek and Cyrillic letters.
TEST(BuiltIns, StringRoutinesCountBytesFromOne) {
    RunTable({
        {"s := Copy('abcdef', 2, 3)", "s", "bcd"},
        {"s := Copy('abc', 0, 2)", "s", "ab"},
        {"s := Copy('abc', 5, 1)", "s", ""},
        {"s := Copy('abc', 1, -1)", "s", ""},
        {"s := Copy('abc', 2, 99)", "s", "bc"},
        {"s := Copy('abc', 4294967298, 1)", "s", "b"},  // low 32 bits: 2
        {"s := Delete('abcdef', 2, 3)", "s", "aef"},
        {"s := Delete('abc', 0, 1)", "s", "abc"},
        {"s := Delete('abc', 4, 1)", "s", "abc"},
        {"s := Delete('abc', 2, 0)", "s", "abc"},
        {"s := Delete('abc', 2, 99)", "s", "a"},
        {"s := Insert('X', 'abc', 10)", "s", "abcX"},
        {"s := Insert('X', 'abc', 0)", "s", "Xabc"},
        {"s := Insert('X', 'abc', 2)", "s", "aXbc"},
        {"s := IntToStr(-5)", "s", "-5"},
        {"s := IntToStr(9223372036854775807)", "s", "9223372036854775807"},
        {"s := LowerCase('AbC')", "s", "abc"},
        {"s := UpperCase('abc')", "s", "ABC"},
        {"s := UpperCase('ａｂｃαя')", "s", "ＡＢＣΑЯ"},
        {"s := LowerCase('ア')", "s", "ア"},  // 0x83 0x41: the trail byte is no letter
        {"s := UpperCase('ャ')", "s", "ャ"},  // 0x83 0x62
        {"s := '[' + Trim(#9' a '#13) + ']'", "s", "[a]"},
        {"s := '[' + TrimLeft('  a  ') + ']'", "s", "[a  ]"},
        {"s := '[' + TrimRight('  a  ') + ']'", "s", "[  a]"},
        {"n := Length('')", "n", "0"},
        {"n := Length('ア')", "n", "2"},
        {"n := Pos('b', 'abc')", "n", "2"},
        {"n := Pos('', 'abc')", "n", "0"},
        {"n := Pos('A', 'ア')", "n", "0"},
        {"n := Pos('A', 'アA')", "n", "3"},
        {"n := Pos('x', '')", "n", "0"},
    });
}

// Round takes halves to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Trunc of a
// value outside 64 bits fails with an error rather than wrapping. StrToInt accepts $ and 0x forms
// and leading spaces. It gives 0 for trailing text or overflow. FloatToStr stays in fixed notation
// while 15 significant digits hold the value: 123456789012345 stays whole, but 1234567890123456
// becomes 1.23456789012346E15. Values below 0.0001 switch to an exponent.
TEST(BuiltIns, NumberConversionsAndRounding) {
    RunTable({
        {"n := Round(2.5)", "n", "2"},
        {"n := Round(3.5)", "n", "4"},
        {"n := Round(-2.5)", "n", "-2"},
        {"n := Round(2.6)", "n", "3"},
        {"n := Trunc(-1.7)", "n", "-1"},
        {"n := Trunc(1e30)", "", "不正な浮動小数点数演算命令"},
        {"r := Frac(-1.25)", "r", "-0.25"},
        {"r := Int(-1.7)", "r", "-1"},
        {"n := StrToInt('$1F')", "n", "31"},
        {"n := StrToInt(' 12')", "n", "12"},
        {"n := StrToInt('12 ')", "n", "0"},
        {"n := StrToInt('-0x10')", "n", "-16"},
        {"n := StrToInt('9223372036854775808')", "n", "0"},
        {"n := StrToInt('-9223372036854775808')", "n", "-9223372036854775808"},
        {"r := StrToFloat('x')", "r", "0"},
        {"r := StrToFloat(' -1.5e2 ')", "r", "-150"},
        {"r := StrToFloat('1E')", "r", "0"},
        {"s := FloatToStr(1.5)", "s", "1.5"},
        {"s := FloatToStr(100)", "s", "100"},
        {"s := FloatToStr(-0.0001)", "s", "-0.0001"},
        {"s := FloatToStr(0.00001)", "s", "1E-5"},
        {"s := FloatToStr(1 / 3)", "s", "0.333333333333333"},
        {"s := FloatToStr(123456789012345)", "s", "123456789012345"},
        {"s := FloatToStr(1234567890123456)", "s", "1.23456789012346E15"},
        {"s := FloatToStr(1e20)", "s", "1E20"},
        {"s := FloatToStr(0)", "s", "0"},
    });
}

// CompareStr returns only -1, 0 or 1. Letters compare first by letter, so 'b' sorts after 'A'.
// Within one letter the lowercase form sorts first. A text sorts after its own prefix.
TEST(BuiltIns, CompareStrSortsLettersBeforeTheirCase) {
    RunTable({
        {"n := CompareStr('abc', 'abc')", "n", "0"},
        {"n := CompareStr('abc', 'abd')", "n", "-1"},
        {"n := CompareStr('b', 'A')", "n", "1"},
        {"n := CompareStr('a', 'A')", "n", "-1"},
        {"n := CompareStr('A', 'a')", "n", "1"},
        {"n := CompareStr('ab', 'a')", "n", "1"},
    });
}

// IsDefine gives True (-1) only when a whole Define line equals the argument, ignoring case. '
// XYZ' keeps its leading space, so 'xyz' matches nothing and gives 0.
TEST(BuiltIns, IsDefineComparesWholeLinesWithoutRegardToCase) {
    macro::TPoorPascal pp;
    pp.DeclareIntVar("A", false, 0);
    pp.DeclareIntVar("B", false, 0);
    pp.Define = {"ABC", " XYZ"};
    ASSERT_EQ(RunSource(pp, "A := IsDefine('abc'); B := IsDefine('xyz')"), "");
    EXPECT_EQ(pp.GetIntVar("A"), -1);
    EXPECT_EQ(pp.GetIntVar("B"), 0);
}

TEST(BuiltIns, MessageBoxAndInputBoxGoThroughTheCurrentDialogs) {
    platform::FakeDialogs dialogs;
    platform::ScopedDialogs scope(dialogs);
    // Only one message answer is queued. The second box, OK/Cancel with the second button as
    // default, is expected to give Cancel.
    dialogs.messageAnswers = {platform::Answer::No};
    dialogs.inputAnswers = {std::string("typed"), std::nullopt};
    macro::TPoorPascal pp;
    pp.DeclareIntVar("N", false, 0);
    pp.DeclareIntVar("M", false, 0);
    pp.DeclareStrVar("A", "", false);
    pp.DeclareStrVar("B", "", false);
    ASSERT_EQ(RunSource(pp,
                        "N := MessageBox('本文', '題', 4 + $20);\n"
                        "M := MessageBox('x', 'y', 1 + $100);\n"
                        "A := InputBox('題', '入力', '既定');\n"
                        "B := InputBox('題', '入力', '既定')"),
              "");
    EXPECT_EQ(pp.GetIntVar("N"), static_cast<int64_t>(platform::Answer::No));
    EXPECT_EQ(pp.GetIntVar("M"), static_cast<int64_t>(platform::Answer::Cancel));  // MB_DEFBUTTON2
    // Both MessageBox calls are recorded. The first one's texts are compared with the text::J
    // forms of the literals. Its style 4 + $20 is expected to arrive as Yes/No buttons with a
    // question icon.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, text::J("本文"));
    EXPECT_EQ(dialogs.messages[0].caption, text::J("題"));
    EXPECT_EQ(dialogs.messages[0].style,
              (platform::MessageStyle{platform::Buttons::YesNo, platform::Icon::Question}));
    EXPECT_EQ(pp.GetStrVar("A"), "typed");
    EXPECT_EQ(pp.GetStrVar("B"), text::J("既定"));  // cancel gives the default text
}

// The scoped fake pump counts each pump request for this test only. The count shows that running a
// block pumps as well as the explicit call.
TEST(BuiltIns, ProcessMessagesAndEveryBlockLetMessagesThrough) {
    platform::FakeMessagePump pump;
    platform::ScopedMessagePump scope(pump);
    macro::TPoorPascal pp;
    ASSERT_EQ(RunSource(pp, "ProcessMessages"), "");
    EXPECT_EQ(pump.calls, 2);  // the main block and the call
}

// Sleep takes milliseconds. The timed span covers both runs, so at least 30 ms must pass in all.
TEST(BuiltIns, SleepWaitsAndANegativeCountReturnsAtOnce) {
    macro::TPoorPascal pp;
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunSource(pp, "Sleep(-1); Sleep(0)"), "");
    ASSERT_EQ(RunSource(pp, "Sleep(30)"), "");
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(30));
}

// Exec splits its argument text with shell-like quoting and starts the program directly. Each ''
// in the macro literal is one quote, so sh gets -c 'printf %s "$1" > "$0"', then the file path as
// $0 and a b;c as $1. The file therefore holds exactly a b;c, with the semicolon kept as data.
TEST(BuiltIns, ExecStartsProgramsWithoutAShell) {
    TempDir dir;
    macro::TPoorPascal pp;
    pp.DeclareIntVar("N", false, 0);
    pp.DeclareStrVar("F", dir.File("out"), false);
    // Quoting splits the arguments; a ";" is no command separator.
    ASSERT_EQ(RunSource(pp,
                        "N := Exec('sh', '-c ''printf %s \"$1\" > \"$0\"'' ' + F + "
                        "' \"a b;c\"', True)"),
              "");
    EXPECT_EQ(pp.GetIntVar("N"), 0);
    EXPECT_EQ(dir.Read("out"), "a b;c");
    // With -1 as the third argument, the script's exit status 7 comes back as the result.
    ASSERT_EQ(RunSource(pp, "N := Exec('sh', '-c ''exit 7''', -1)"), "");
    EXPECT_EQ(pp.GetIntVar("N"), 7);
    // A program that cannot be started gives 0, and so does an argument text with an unclosed
    // quote.
    ASSERT_EQ(RunSource(pp, "N := Exec('no-such-program-zelmora', '', True)"), "");
    EXPECT_EQ(pp.GetIntVar("N"), 0);
    // A third argument of 1 instead of True gives -1, although true exits with 0.
    ASSERT_EQ(RunSource(pp, "N := Exec('true', '', 1)"), "");
    EXPECT_EQ(pp.GetIntVar("N"), -1);
    ASSERT_EQ(RunSource(pp, "N := Exec('true', '''unclosed', True)"), "");
    EXPECT_EQ(pp.GetIntVar("N"), 0);
}

// Shell returns above 32 when it starts a file and 2 when the file is missing. The script writes
// its first argument to the file named by its second. The second argument text splits into hello
// and the output path. The test polls for the file rather than expecting it at once.
TEST(BuiltIns, ShellRunsExecutablesAndReportsMissingFiles) {
    TempDir dir;
    dir.Write("run.sh", "#!/bin/sh\necho \"$1\" > \"$2\"\n");
    // The script must be executable before Shell can start it.
    chmod(dir.File("run.sh").c_str(), 0755);
    macro::TPoorPascal pp;
    pp.DeclareIntVar("N", false, 0);
    pp.DeclareStrVar("D", dir.Path(), false);
    ASSERT_EQ(RunSource(pp, "N := Shell(D + '/run.sh', 'hello ' + D + '/out')"), "");
    EXPECT_GT(pp.GetIntVar("N"), 32);
    for (int i = 0; i < 3000 && dir.Read("out").empty(); ++i)  // up to 30 s on a loaded machine
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(dir.Read("out"), "hello\n");
    ASSERT_EQ(RunSource(pp, "N := Shell(D + '/missing.txt', '')"), "");
    EXPECT_EQ(pp.GetIntVar("N"), 2);
}

}  // namespace
}  // namespace zelmora::test
