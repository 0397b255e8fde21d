/*
 * Tests how the interpreter reads host routine prototypes from DeclarePrototype, the VAR section
 * of a program, and host variables declared from C++. Prototypes and VAR variables are set up
 * again at the start of each run. Each test therefore runs a program, often empty, and then
 * inspects FindRoutine or the variables. Declaration errors come back as the run's message text.
 * Declaring a host variable under a name in use throws MacroError instead.
 */
#include <gtest/gtest.h>

#include "macro/poor_pascal.h"
#include "macro_test_util.h"
#include "text/encoding.h"

namespace zelmora::macro {
namespace {

using test::RunSource;
using text::J;

// Declares one host prototype line with an empty program; the error text or "".
std::string DeclareError(TPoorPascal& pp, const std::string& line) {
    pp.DeclarePrototype = {line};
    return RunSource(pp, "");
}

// Lookup ignores case, and parameter names are stored in upper case, so b becomes B and FldNo
// becomes FLDNO. Surrounding spaces and an empty line are tolerated. Index is read as $ hex ($10
// gives 16) and is 0 when absent. A shared type covers each name of a comma group such as b, c.
TEST(DeclarePrototype, ReadsNamesParametersResultAndIndex) {
    TPoorPascal pp;
    pp.DeclarePrototype = {"procedure P;",
                           "procedure Q;Index $0003;",
                           "function F:Integer;",
                           "  function G(A:Integer;b, c:String):Real;Index $10;  ",
                           "",
                           "function LineField( Tok: string; FldNo: integer ):string;"};
    ASSERT_EQ(RunSource(pp, ""), "");
    const RoutineRecord* p = pp.FindRoutine("p");
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->IsFunction);
    EXPECT_FALSE(p->BuiltIn);
    EXPECT_EQ(p->Index, 0);
    EXPECT_TRUE(p->Parameters.empty());
    EXPECT_EQ(pp.FindRoutine("Q")->Index, 3);
    EXPECT_TRUE(pp.FindRoutine("F")->IsFunction);
    const RoutineRecord* g = pp.FindRoutine("g");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Name, "G");
    EXPECT_EQ(g->Index, 16);
    EXPECT_EQ(g->ResultType, ValueType::Real);
    ASSERT_EQ(g->Parameters.size(), 3u);
    EXPECT_EQ(g->Parameters[0].Name, "A");
    EXPECT_EQ(g->Parameters[0].Record.Type, ValueType::Integer);
    EXPECT_EQ(g->Parameters[1].Name, "B");
    EXPECT_EQ(g->Parameters[2].Record.Type, ValueType::String);
    const RoutineRecord* lf = pp.FindRoutine("LINEFIELD");
    ASSERT_TRUE(lf);
    EXPECT_EQ(lf->Parameters[1].Name, "FLDNO");
    EXPECT_EQ(lf->ResultType, ValueType::String);
}

// The bracketed part of each message names the offending token. Redeclaring the built-in Copy is
// refused. A repeated parameter name is refused across groups, but A,A within one group is
// accepted, as is an Index of $XYZ.
TEST(DeclarePrototype, RefusesMalformedLinesWithTheirMessages) {
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"function F();", "文法エラーです[)]"},
        {"function F(A:Integer):Integer", "定義エラーです"},
        {"proc P;", "定義エラーです"},
        {"procedure ;", "定義エラーです"},
        {"procedure P(A:Integer;", "定義エラーです"},
        {"function F(A:Integer);", "定義エラーです"},
        {"function F:Text;", "定義エラーです"},
        {"procedure P(A Integer);", "文法エラーです[INTEGER]"},
        {"procedure P(A:Word);", "文法エラーです[WORD]"},
        {"procedure P(1:Integer);", "文法エラーです[1]"},
        {"procedure P(A:Integer B:Integer);", "文法エラーです[B]"},
        {"function copy(S:String):String;", "手続き/関数の重複宣言[COPY]"},
        {"function F(A:Integer;B:Integer;A:String):Integer;", "仮引数名の重複定義[A]"},
        {"function F(B:Integer;A:Integer;A:String):Integer;", "仮引数名の重複定義[A]"},
        {"procedure True;", ""},  // routines and variables have separate tables
        {"procedure P(A,A:Integer);", ""},
        {"procedure P;Index $XYZ;", ""},
    };
    for (const auto& c : cases) {
        TPoorPascal pp;
        EXPECT_EQ(DeclareError(pp, c.line), c.error) << c.line;
    }
}

// An Index that is not a number, or one too large, gives 0 rather than an error.
TEST(DeclarePrototype, AnIndexThatIsNoNumberGivesZero) {
    TPoorPascal pp;
    pp.DeclarePrototype = {"procedure P;Index abc;", "procedure Q;Index 99999999999;"};
    ASSERT_EQ(RunSource(pp, ""), "");
    EXPECT_EQ(pp.FindRoutine("P")->Index, 0);
    EXPECT_EQ(pp.FindRoutine("Q")->Index, 0);
}

// Lines are declared in order until the first failure. A stays declared, B is never read, and the
// program does not run, so N keeps 0.
TEST(DeclarePrototype, AFailedLineKeepsTheLinesBeforeItAndTheRunDoesNotStart) {
    TPoorPascal pp;
    pp.DeclareIntVar("N", false, 0);
    pp.DeclarePrototype = {"procedure A;", "procedure A;", "procedure B;"};
    EXPECT_EQ(RunSource(pp, "N := 5"), "手続き/関数の重複宣言[A]");
    EXPECT_TRUE(pp.FindRoutine("A"));
    EXPECT_FALSE(pp.FindRoutine("B"));
    EXPECT_EQ(pp.GetIntVar("N"), 0);
}

// Old is gone after the second run, so calling it is read as an unknown token.
TEST(DeclarePrototype, HostRoutinesAreRenewedOnEveryRun) {
    TPoorPascal pp;
    pp.DeclarePrototype = {"procedure Old;"};
    ASSERT_EQ(RunSource(pp, ""), "");
    pp.DeclarePrototype = {"procedure New;"};
    ASSERT_EQ(RunSource(pp, ""), "");
    EXPECT_FALSE(pp.FindRoutine("Old"));
    EXPECT_TRUE(pp.FindRoutine("New"));
    EXPECT_EQ(RunSource(pp, "Old"), "文法エラーです[Old]");
}

TEST(VarSection, DeclaresProgramVariablesFreshOnEveryRun) {
    TPoorPascal pp;
    const std::string program =
        "VAR a, b : integer; s : STRING; r: Real;\nBEGIN\n a := a + 1; "
        "s := s + 'x'; r := 2.5\nEND.";
    ASSERT_EQ(RunSource(pp, program), "");
    EXPECT_EQ(test::VariableText(pp, "a"), "1");
    EXPECT_EQ(test::VariableText(pp, "s"), "x");
    EXPECT_EQ(test::VariableText(pp, "r"), "2.5");
    EXPECT_EQ(test::VariableText(pp, "B"), "0");
    ASSERT_EQ(RunSource(pp, program), "");
    EXPECT_EQ(test::VariableText(pp, "a"), "1");
    EXPECT_EQ(test::VariableText(pp, "s"), "x");
    ASSERT_EQ(RunSource(pp, "x := 1"), "文法エラーです[x]");
    EXPECT_EQ(test::VariableText(pp, "a"), "<none>");
}

// Predefined constants such as True count as taken names. A name repeated within one group is
// accepted, but one repeated across groups is refused.
TEST(VarSection, RefusesMalformedGroupsAndRedeclarations) {
    struct Case {
        const char* program;
        const char* error;
    } cases[] = {
        {"VAR True : Integer; BEGIN END.", "変数/定数名の重複定義[True]"},
        {"VAR x : Integer; x : String; BEGIN END.", "変数/定数名の重複定義[x]"},
        {"VAR x, x : Integer; BEGIN x := 2 END.", ""},
        {"VAR x : Integer; BEGIN x := 1;", "endがありません[Block]"},
        {"VAR x Integer; BEGIN END.", "文法エラーです[Integer]"},
        {"VAR x : Word; BEGIN END.", "文法エラーです[Word]"},
        {"VAR x : Integer BEGIN END.", "文法エラーです[BEGIN]"},
        {"VAR 1 : Integer; BEGIN END.", "文法エラーです[1]"},
        {"VAR BEGIN END.", "文法エラーです[END]"},
    };
    for (const auto& c : cases) {
        TPoorPascal pp;
        EXPECT_EQ(RunSource(pp, c.program), c.error) << c.program;
    }
}

TEST(VarSection, OnlyTheTextUpToTheLastEndRuns) {
    TPoorPascal pp;
    pp.DeclareIntVar("N", false, 0);
    // Without VAR the whole text is a statement list; with it, the part before the last END.
    EXPECT_EQ(RunSource(pp, "N := 1;\nN := N + 1"), "");
    EXPECT_EQ(pp.GetIntVar("N"), 2);
    // Text after the last END. is never parsed, so garbage ( raises no error.
    EXPECT_EQ(RunSource(pp, "VAR x : Integer;\nBEGIN N := 7 END. garbage ("), "");
    EXPECT_EQ(pp.GetIntVar("N"), 7);
    EXPECT_EQ(RunSource(pp, "BEGIN N := 8 END."), "");
    EXPECT_EQ(pp.GetIntVar("N"), 8);
}

// Names ignore case. Strings stop at a NUL byte, both at declaration and in SetStrVar, so the
// 3-byte x\0y reads back as x. Setting the wrong type or a missing name returns false. Getting the
// wrong type reads 0 or an empty string.
TEST(HostVariables, DeclareGetAndSetFollowTheirRules) {
    TPoorPascal pp;
    pp.DeclareIntVar("Count", true, 5);
    pp.DeclareStrVar("Line", "a\0b", false);
    try {
        pp.DeclareStrVar("count", "", false);
        FAIL() << "a name in use was declared again";
    } catch (const MacroError& e) {
        EXPECT_EQ(std::string(e.what()), J("変数/定数名の重複定義[count]"));
    }
    EXPECT_EQ(pp.GetIntVar("COUNT"), 5);
    EXPECT_EQ(pp.GetStrVar("line"), "a");
    EXPECT_TRUE(pp.SetIntVar("count", 9));  // ReadOnly does not stop the host
    EXPECT_EQ(pp.GetIntVar("Count"), 9);
    EXPECT_FALSE(pp.SetIntVar("Line", 1));
    EXPECT_FALSE(pp.SetIntVar("Missing", 1));
    EXPECT_FALSE(pp.SetStrVar("Count", "x"));
    EXPECT_EQ(pp.GetStrVar("Count"), "");
    EXPECT_EQ(pp.GetIntVar("Line"), 0);
    EXPECT_TRUE(pp.SetStrVar("Line", std::string("x\0y", 3)));
    EXPECT_EQ(pp.GetStrVar("Line"), "x");

    // A program variable can be read through GetIntVar but not set. The constants True and Nil
    // read as -1 and as an empty string.
    ASSERT_EQ(RunSource(pp, "VAR v : Integer; BEGIN v := 1 END."), "");
    EXPECT_FALSE(pp.SetIntVar("v", 2));  // program variables are not the host's
    EXPECT_EQ(pp.GetIntVar("v"), 1);
    EXPECT_EQ(pp.GetIntVar("True"), -1);
    EXPECT_EQ(pp.GetStrVar("Nil"), "");
}

}  // namespace
}  // namespace zelmora::macro
