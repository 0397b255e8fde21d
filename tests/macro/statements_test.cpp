/*
 * Checks statement forms: blocks, IF, FOR, WHILE, REPEAT, CASE, loop flags and EXIT. Most checks
 * are table rows run through CheckCase, with the direct tests covering runtime errors, their line
 * numbers, nesting depth, string size and literals left unclosed. Each row is an independent run
 * in a fresh interpreter, so a row's variables start from their defaults.
 */
#include <gtest/gtest.h>

#include "macro/poor_pascal.h"
#include "macro_test_util.h"
#include "text/encoding.h"

namespace zelmora::test {
namespace {

TEST(Statements, BlocksAssignmentsAndCalls) {
    // Empty statements between semicolons are allowed, and a function result may be discarded. An
    // undeclared name at the start of a statement is reported as a syntax error naming it, unlike
    // the undefined-variable message an expression gives.
    RunTable({
        {"n := 1; ; j := 2", "j", "2"},
        {"n := 1;;;", "n", "1"},
        {"BEGIN n := 1; BEGIN j := n + 1 END END", "j", "2"},
        {"BEGIN END; n := 3", "n", "3"},
        {"Copy('a', 1, 1); n := 1", "n", "1"},  // a function as a statement
        {"ProcessMessages; n := 2", "n", "2"},
        {"True := 1", "", "読取専用オブジェクトには代入できません[True]"},
        {"n = 1", "", "文法エラーです[=]"},
        {"5 := n", "", "文法エラーです[5]"},
        {"zz := 1", "", "文法エラーです[zz]"},
        {"n := 1; x := 2", "", "文法エラーです[x]"},
        {"n := 4; n := n * 2; s := IntToStr(n)", "s", "8"},
    });
}

TEST(Statements, IfPairsElseTheWayTheTextIsCut) {
    // A semicolon before ELSE ends the IF, so ELSE starts a statement of its own. A nested IF
    // takes the nearest ELSE. A missing THEN or statement is reported with the token "if".
    RunTable({
        {"n := 1; IF n > 0 THEN i := 1 ELSE i := 2", "i", "1"},
        {"n := 0; IF n > 0 THEN i := 1 ELSE i := 2", "i", "2"},
        {"n := 1; IF n > 0 THEN BEGIN i := 1; j := 2 END ELSE i := 3", "j", "2"},
        {"n := 0; IF n > 0 THEN BEGIN i := 1; j := 2 END ELSE i := 3", "i", "3"},
        {"n := 1; IF n > 0 THEN i := 1; ELSE i := 2", "", "文法エラーです[ELSE]"},
        // The inner IF takes the ELSE...
        {"i := 1; j := 0; IF i = 1 THEN IF j = 1 THEN n := 1 ELSE n := 2", "n", "2"},
        // ...and a second ELSE after it is never reached.
        {"i := 0; IF i = 1 THEN IF j = 1 THEN n := 1 ELSE n := 2 ELSE n := 3", "n", "0"},
        {"i := 1; j := 0; IF i = 1 THEN IF j = 1 THEN n := 1 ELSE n := 2 ELSE n := 3", "n", "2"},
        {"i := 0; IF i = 1 THEN BEGIN IF j = 1 THEN n := 1 ELSE n := 2 END ELSE n := 3", "n", "3"},
        {"IF 1 THEN", "", "文法エラーです[if]"},
        {"IF 1 n := 1", "", "文法エラーです[if]"},
        {"IF zz THEN n := 1", "", "変数または関数は定義されていません[zz]"},
        {"IF 0 THEN zz ELSE n := 1", "n", "1"},  // a branch not taken is never checked
    });
}

TEST(Statements, ForCountsAFixedNumberOfPasses) {
    // The loop variable ends on the final value, or on the start value when no pass runs.
    // Assigning to it in the body does not change the passes (n = 1 + 2 + 3 = 6). The bounds are
    // read once: j = 2 gives 2 to 4, which is three passes. BREAK leaves only the inner loop, so k
    // reaches 3.
    RunTable({
        {"FOR i := 1 TO 3 DO s := s + IntToStr(i)", "s", "123"},
        {"FOR i := 1 TO 3 DO s := s + IntToStr(i)", "i", "3"},
        {"FOR i := 3 DOWNTO 1 DO s := s + IntToStr(i)", "s", "321"},
        {"FOR i := 5 TO 1 DO n := n + 1", "i", "5"},
        {"FOR i := 5 TO 1 DO n := n + 1", "n", "0"},
        {"FOR i := 1 TO 3 DO BEGIN n := n + i; i := 10 END", "n", "6"},
        {"j := 2; FOR i := j TO j * 2 DO n := n + 1", "n", "3"},
        {"FOR i := 1 TO 10 DO BEGIN IF i = 3 THEN BREAK; n := n + 1 END", "n", "2"},
        {"FOR i := 1 TO 10 DO BEGIN IF i = 3 THEN CONTINUE; n := n + 1 END", "n", "9"},
        {"FOR i := 1 TO 3 DO FOR j := 1 TO 3 DO n := n + 1", "n", "9"},
        {"FOR i := 1 TO 3 DO BEGIN FOR j := 1 TO 3 DO BEGIN IF j = 2 THEN BREAK; n := n + 1 END; "
         "k := k + 1 END",
         "k", "3"},
        {"FOR i := 4294967297 TO 3 DO n := n + 1", "n", "3"},  // low 32 bits: from 1
        {"FOR r := 1 TO 3 DO n := 1", "", "文法エラーです[for]"},
        {"FOR True := 1 TO 3 DO n := 1", "", "文法エラーです[for]"},
        {"FOR zz := 1 TO 3 DO n := 1", "", "文法エラーです[for]"},
        {"FOR i = 1 TO 3 DO n := 1", "", "文法エラーです[for]"},
        {"FOR i := 1 DO n := 1", "", "文法エラーです[for]"},
        {"FOR i := 1 TO 3 n := 1", "", "文法エラーです[for]"},
    });
}

TEST(Statements, WhileAndRepeatLoops) {
    // REPEAT runs its body once even when the condition already holds (9 becomes 10). CONTINUE
    // still goes through UNTIL: j grows only for n = 3, 4 and 5.
    RunTable({
        {"WHILE n < 5 DO n := n + 1", "n", "5"},
        {"n := 9; WHILE n < 5 DO n := n + 1", "n", "9"},
        {"WHILE n < 10 DO BEGIN n := n + 1; IF n = 4 THEN BREAK END", "n", "4"},
        {"WHILE n < 5 n := 1", "", "文法エラーです[while]"},
        {"REPEAT n := n + 1 UNTIL n >= 5", "n", "5"},
        {"n := 9; REPEAT n := n + 1 UNTIL n >= 5", "n", "10"},
        {"REPEAT n := n + 1; IF n = 3 THEN BREAK UNTIL n >= 5", "n", "3"},
        {"REPEAT n := n + 1; IF n < 3 THEN CONTINUE; j := j + 1 UNTIL n >= 5", "j", "3"},
        {"REPEAT UNTIL 1; n := 7", "n", "7"},
    });
}

TEST(Statements, CaseRunsEveryMatchingBranch) {
    const std::string caseText =
        "CASE n OF 1: s := 'a'; 2..4, 7: s := 'b'; ELSE s := 'c'; t := 'd' END";
    // With n = 3, t stays empty because the ELSE statements run only when no branch matched. A
    // last branch without ';' before END is reported as a missing END, but one before ELSE is
    // accepted. Ranges may use expressions: 4..(2 + 4) holds 5.
    RunTable({
        {"n := 3; " + caseText, "s", "b"},
        {"n := 3; " + caseText, "t", ""},
        {"n := 7; " + caseText, "s", "b"},
        {"n := 9; " + caseText, "s", "c"},
        {"n := 9; " + caseText, "t", "d"},
        {"n := 1; CASE n OF 1: s := 'a'; 1: t := 'b'; END", "t", "b"},
        {"n := 1; CASE n OF 1: s := 'a'; 1: t := 'b'; END", "s", "a"},
        {"n := 1; CASE n OF 1: s := 'a'; END", "s", "a"},
        {"n := 1; CASE n OF 1: s := 'a' END", "", "endがありません[case]"},
        {"n := 1; CASE n OF 1: BEGIN s := 'a'; t := 'b' END; 2: s := 'c'; END", "t", "b"},
        {"n := 2; CASE n OF 1: s := 'a' ELSE s := 'z' END", "s", "z"},
        {"n := 5; CASE n OF 1..3: s := 'low'; 4..(2 + 4): s := 'mid'; END", "s", "mid"},
        {"n := -1; CASE n OF 'x': s := 'text'; END", "s", "text"},  // 'x' is -1
        {"CASE n 1: s := 'a'; END", "", "ofがありません[case]"},
        {"CASE n OF 1 s := 'a'; END", "", "式が不正です[case]"},
        // Labels are evaluated only as their branch is reached.
        {"n := 1; CASE n OF 1: s := 'a'; zz: s := 'b'; END", "",
         "変数または関数は定義されていません[zz]"},
        {"n := 1; CASE n OF 1, zz: s := 'a'; END", "s", "a"},
        {"n := 2; CASE n OF 1: zz; 2: s := 'b'; END", "s", "b"},
    });
}

TEST(Statements, ExitAndLoopFlagsEndBlocksUpToTheirLoop) {
    // EXIT inside a loop ends the whole run, so j := 1 after the loop never runs. BREAK or
    // CONTINUE outside any loop ends the remaining statements.
    RunTable({
        {"FOR i := 1 TO 5 DO BEGIN BEGIN n := n + 1; IF i = 2 THEN EXIT END END; j := 1", "n", "2"},
        {"FOR i := 1 TO 5 DO BEGIN n := n + 1; IF i = 2 THEN EXIT END; j := 1", "j", "0"},
        {"n := 1; BREAK; n := 2", "n", "1"},
        {"n := 1; BEGIN CONTINUE END; n := 2", "n", "1"},
        {"FOR i := 1 TO 2 DO BREAK; n := 5", "n", "5"},  // after a loop the flags are clear
        {"n := 1; EXIT; n := 2", "n", "1"},
    });
}

TEST(Statements, AnExtraEndKeepsTheSemicolonFromSplitting) {
    macro::TPoorPascal pp;
    pp.DeclareIntVar("N", false, 0);
    // No error is given, and N := 2 never runs.
    EXPECT_EQ(RunSource(pp, "N := 1 END ; N := 2"), "");
    EXPECT_EQ(pp.GetIntVar("N"), 1);
}

TEST(Statements, KeywordsGiveWayToRoutinesAndVariables) {
    macro::TPoorPascal pp;
    // A variable named like a keyword is assigned, and names are matched without regard to case.
    pp.DeclareIntVar("Exit", false, 0);
    EXPECT_EQ(RunSource(pp, "Exit := 4"), "");
    EXPECT_EQ(pp.GetIntVar("exit"), 4);
}

TEST(Statements, ErrorsInBranchesNotTakenGoUnnoticedAndWorkDoneStays) {
    macro::TPoorPascal pp;
    pp.DeclareIntVar("N", false, 0);
    // The unparsable branch is never read because N is 1. N := 2 runs and is kept when the
    // division by zero ends the run.
    EXPECT_EQ(RunSource(pp, "N := 1;\nIF N = 2 THEN garbage ( ;\nN := 2;\nN := 1 div 0;\nN := 3"),
              "ゼロによる除算");
    EXPECT_EQ(pp.GetIntVar("N"), 2);
}

TEST(Statements, AnErrorTellsTheLineOfItsStatement) {
    macro::TPoorPascal pp;
    pp.DeclareIntVar("N", false, 0);
    pp.Source =
        SourceLines("// comment\n\nN := 1;\nIF N = 1 THEN\nBEGIN\n  N := 2;\n  N := N div 0\nEND");
    try {
        pp.Execute();
        FAIL() << "no error";
    } catch (const macro::MacroError& e) {
        EXPECT_EQ(e.Line(), 7);
    }
    pp.Source = SourceLines("VAR x : Word;\nBEGIN END.");
    try {
        pp.Execute();
        FAIL() << "no error";
    } catch (const macro::MacroError& e) {
        EXPECT_EQ(e.Line(), 0);
    }
}

TEST(Statements, DeepNestingFailsWithAMessageInsteadOfCrashing) {
    // 5000 nested parentheses must give the nesting message instead of exhausting the stack, while
    // 100 still evaluate.
    std::string deep = "n := " + std::string(5000, '(') + "1" + std::string(5000, ')');
    EXPECT_EQ(CheckCase({deep, "", "マクロの入れ子が深すぎます"}), "");
    std::string shallow = "n := " + std::string(100, '(') + "1" + std::string(100, ')');
    EXPECT_EQ(CheckCase({shallow, "n", "1"}), "");
}

// Doubling a string 36 times would ask for 64 GiB; 64 MiB is the most a value may hold.
TEST(Statements, AStringPastTheLimitEndsTheRunWithAMessage) {
    // 26 doublings give 2^26 = 67108864 bytes, exactly 64 MiB, which is allowed. 'ab' doubled 25
    // times is also 2^26 bytes, so inserting one more character goes past the limit.
    const std::string tooLong = "文字列が長すぎます (64 MiB を超えました)";
    RunTable({
        {"s := 'a'; FOR i := 1 TO 26 DO s := s + s; n := Length(s)", "n", "67108864"},
        {"s := 'a'; FOR i := 1 TO 36 DO s := s + s", "", tooLong},
        {"s := 'ab'; FOR i := 1 TO 25 DO s := s + s; s := Insert('x', s, 1)", "", tooLong},
    });
}

// Literals left open make the text re-scan differently once it is joined again; the
// interpreter re-reads those texts for real.
TEST(Statements, AnUnclosedLiteralRunsOverTheFollowingLines) {
    macro::TPoorPascal pp;
    pp.DeclareStrVar("S", "", false);
    pp.DeclareIntVar("N", false, 0);
    // The quote opened on line 1 closes at the first quote of line 2: one statement.
    EXPECT_EQ(RunSource(pp, "S := 'ab\nN := 1; S := S + 'x'"), "");
    EXPECT_EQ(pp.GetStrVar("S"), "ab\r\nN := 1 ; S := S + ");
    EXPECT_EQ(pp.GetIntVar("N"), 0);
    // On the last line the unclosed literal keeps its opening quote, a line break and trailing
    // blanks. The IF form gets three blanks where the plain assignment gets one.
    EXPECT_EQ(RunSource(pp, "N := 2;\nS := 'ab"), "");
    EXPECT_EQ(pp.GetStrVar("S"), "'ab\r\n ");
    EXPECT_EQ(RunSource(pp, "N := 3;\nIF N = 3 THEN S := 'ab"), "");
    EXPECT_EQ(pp.GetStrVar("S"), "'ab\r\n   ");
}

}  // namespace
}  // namespace zelmora::test
