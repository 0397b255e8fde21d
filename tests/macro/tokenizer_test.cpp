/*
 * Checks the scanner and the source normalizer. TPPAParser starts on the first token, and
 * NextToken steps on until the end kind. Token kinds are compared as numbers, with kinds told
 * apart by matching them against each other. NormalizeSource turns source lines into one text of
 * blank-separated tokens, one kept line per "\r\n". It can report the kept line indices, and it
 * raises a MacroError for the source line where a NUL falls inside a literal.
 */
#include "macro/tokenizer.h"

#include <gtest/gtest.h>

#include "macro/messages.h"
#include "macro/values.h"
#include "text/encoding.h"

namespace zelmora::macro {
namespace {

// "text|kind text|kind ..." of every token.
std::string Scan(const std::string& text) {
    // The constructor already positions the parser on the first token, so the loop reads before it
    // advances.
    TPPAParser p(text);
    std::string out;
    for (; p.Kind() != tkEnd; p.NextToken()) {
        if (!out.empty()) out += ' ';
        out += p.TokenText() + "|" + std::to_string(p.Kind());
    }
    return out;
}

// "=>" splits into two tokens of the same kind as "+", while "<=" stays one token. "1E" and "1E+"
// keep the kind of "1.5" without exponent digits. A bare "$" or "#" keeps the kind of "$1F" or
// "#13". An unclosed literal is still one token, and "//" inside quotes stays part of it.
TEST(TPPAParser, ScansTheTokensOfEachKind) {
    struct Case {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"a:=b+1", "a|8 :=|100 b|8 +|1 1|3"},
        {"x<>y", "x|8 <>|100 y|8"},
        {"=>", "=|1 >|1"},
        {"<= >= ..", "<=|100 >=|100 ..|100"},
        {"1..5", "1|4 ..|100 5|3"},
        {"1.5", "1.5|4"},
        {"1.e3 2E5 3e-2", "1.e3|4 2E5|4 3e-2|4"},
        {"1E 1E+", "1E|4 1E+|4"},
        {"1abc", "1|3 abc|8"},
        {"$1F $", "$1F|3 $|3"},
        {"#13 #$0D #", "#13|2 #$0D|2 #|2"},
        {"'it''s'", "'it''s'|2"},
        {"'abc", "'abc|2"},
        {"x // note", "x|8 // note|7"},
        {"'a//b'", "'a//b'|2"},
        {"_a1 ( ) , ; : [ ] { } ^ @ \"", "_a1|8 (|1 )|1 ,|1 ;|1 :|1 [|1 ]|1 {|1 }|1 ^|1 @|1 \"|1"},
        {"\x83\x41xyz", "\x83|1 Axyz|8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Scan(c.text), c.tokens) << c.text;
    }
}

TEST(TPPAParser, ANulByteEndsTheText) {
    // A NUL ends the text even inside a literal, which then reads as unclosed "'a".
    EXPECT_EQ(Scan(std::string("a\0b", 3)), "a|8");
    EXPECT_EQ(Scan(std::string("'a\0b'", 5)), "'a|2");
}

TEST(TPPAParser, BlanksOnlyGiveTheEndAndTheEndRepeats) {
    // Control bytes up to 0x1f are skipped like blanks, and the end kind repeats on every further
    // NextToken.
    TPPAParser p(" \t\r\n\x01\x1f ");
    EXPECT_EQ(p.Kind(), tkEnd);
    EXPECT_EQ(p.TokenText(), "");
    EXPECT_EQ(p.NextToken(), tkEnd);
    EXPECT_EQ(p.NextToken(), tkEnd);
}

TEST(TPPAParser, AcceptMatchesWholeTokensWithoutRegardToCase) {
    // Accept compares the whole current token without regard to case and moves on only on a match.
    // "<" does not match the "<=" token, which starts at offset 6.
    TPPAParser p("begin <= x");
    EXPECT_FALSE(p.Accept("BEGINX"));
    EXPECT_TRUE(p.Accept("BEGIN"));
    EXPECT_FALSE(p.Accept("<"));
    EXPECT_EQ(p.TokenPos(), 6u);
    EXPECT_TRUE(p.Accept("<="));
    EXPECT_EQ(p.TokenUpper(), "X");
}

TEST(NormalizeSource, DropsCommentsBlankLinesAndExtraBlanks) {
    std::vector<int> kept;
    // The comment after code, the blank line and the comment-only line are dropped, and the
    // literal keeps its inner blank. kept lists the indices of the surviving lines: 0 and 2.
    std::string out = NormalizeSource({"x:=1;//set", "", "  y := 'a b'", "// only"}, kept);
    EXPECT_EQ(out, "x := 1 ;\r\ny := 'a b'\r\n");
    EXPECT_EQ(kept, (std::vector<int>{0, 2}));
}

TEST(NormalizeSource, AnUnterminatedLiteralEndsAtItsLine) {
    // The unclosed literal stops at its own line, and its trailing blanks are dropped.
    EXPECT_EQ(NormalizeSource({"s := 'abc   ", "t := 1"}), "s := 'abc\r\nt := 1\r\n");
}

TEST(NormalizeSource, ANulInsideAStringLiteralIsASyntaxErrorOfItsLine) {
    struct Case {
        std::string line;
        std::string token;  // as the message names it
    };
    const Case cases[] = {
        {std::string("x := '\0a';", 11), "'"},
        {std::string("x := 'a\0b';", 12), "'a"},
        {std::string("x := 'ab\0';", 12), "'ab"},
        {std::string("x := 'a''\0b';", 14), "'a''"},
    };
    // The message names the literal text up to the NUL, and Line counts from 1 with the blank line
    // included: the third line gives 3.
    for (const Case& c : cases) {
        try {
            NormalizeSource({"BEGIN", "", c.line, "END."});
            ADD_FAILURE() << "no error for " << c.token;
        } catch (const MacroError& e) {
            EXPECT_EQ(e.Line(), 3) << c.token;
            EXPECT_EQ(std::string(e.what()), msg::SyntaxError(c.token));
        }
    }
}

TEST(NormalizeSource, ANulOutsideALiteralStillEndsTheLine) {
    // after a closed literal, and in a comment: the rest of the line is dropped as before
    EXPECT_EQ(NormalizeSource({std::string("x := 'a';\0'b", 13), "y := 1"}),
              "x := 'a' ;\r\ny := 1\r\n");
    EXPECT_EQ(NormalizeSource({std::string("x := 1; // 'a\0b", 16), "y := 1"}),
              "x := 1 ;\r\ny := 1\r\n");
}

}  // namespace
}  // namespace zelmora::macro
