// Reading the town-area field: cutting it, preparing and decomposing expressions, and
// comparing pieces with the written blocks.

#include "address/town_notation.h"

#include <gtest/gtest.h>

#include "address/notation_words.h"
#include "text/encoding.h"
#include "text/widths.h"

namespace zelmora::address {
namespace {

using text::J;

// U8 of a CP932 text, for readable failure messages.
std::string U(const std::string& sjis) {
    return text::SjisToUtf8(sjis);
}

// Block words are stored in half-width form, the form the matcher compares against. The default
// order puts 番地 before 番, so 番地 is replaced whole instead of leaving a stray 地.
RuleSet WithBlockWords(std::vector<std::string> words = {"丁目", "番地", "番", "号"}) {
    RuleSet rules;
    for (auto& w : words) rules.blockWords.push_back(text::FullToHalf(J(w.c_str())));
    return rules;
}

// Each case lists the parts expected from one town field. A town field with two bracket groups
// gives two parts sharing one base. A field that starts with a digit and has no brackets gives an
// empty base. An unclosed bracket still yields its expression, and outer spaces are trimmed.
TEST(SplitTownField, CutsNameExpressionAndReading) {
    struct Case {
        const char* town;
        const char* reading;
        std::vector<std::pair<const char*, const char*>> parts;  // base, expression
    } cases[] = {
        {"大通西（１～１９丁目）", "ｵｵﾄﾞｵﾘﾆｼ(1-19ﾁｮｳﾒ)", {{"大通西", "１～１９丁目"}}},
        {"旭町１丁目", "", {{"旭町", "１丁目"}}},
        {"Ａ町（１丁目）（３丁目）", "", {{"Ａ町", "１丁目"}, {"Ａ町", "３丁目"}}},
        {"１条通", "", {{"", "１条通"}}},
        {"本町（次のビルを除く", "", {{"本町", "次のビルを除く"}}},
        {"  銀座  ", "", {{"銀座", ""}}},
        // A numeric tail before groups stays in the name: joined to the group it would
        // fuse two numbers (サンシャイン６０６０階).
        {"東池袋サンシャイン６０（６０階）", "", {{"東池袋サンシャイン６０", "６０階"}}},
        {"１０条通（１８～２５丁目）", "", {{"１０条通", "１８～２５丁目"}}},
        // The end of a range and the members of a list that repeat the town name.
        {"野々宿６０地割～野々宿６２地割", "", {{"野々宿", "６０地割～６２地割"}}},
        {"樺沢１６地割、樺沢１７地割", "", {{"樺沢", "１６地割、１７地割"}}},
    };
    for (const auto& c : cases) {
        auto parts = SplitTownField(J(c.town), c.reading, DictionaryKind::General);
        // ASSERT_EQ leaves the test on a size mismatch, so the loop below never indexes past the
        // end of parts.
        ASSERT_EQ(parts.size(), c.parts.size()) << c.town;
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(U(parts[i].base), c.parts[i].first) << c.town;
            EXPECT_EQ(U(parts[i].expression), c.parts[i].second) << c.town;
        }
    }
}

TEST(SplitTownField, ReadingGroupsFollowTheTownGroups) {
    auto parts =
        SplitTownField(J("Ａ町（１丁目）（３丁目）"), J("ｴｲﾏﾁ(1ﾁｮｳﾒ)"), DictionaryKind::General);
    ASSERT_EQ(parts.size(), 2u);
    // Two town groups meet one reading group, so both parts carry the first and only reading
    // group.
    for (const auto& p : parts) {  // fewer reading groups: the first one is repeated
        EXPECT_EQ(U(p.readingBase), "ｴｲﾏﾁ");
        EXPECT_EQ(U(p.readingGroup), "1ﾁｮｳﾒ");
    }
    // With the business dictionary, bracketed text is joined into the base instead of becoming an
    // expression. The expression stays empty and the reading base equals the base.
    auto business = SplitTownField(J("丸の内（地下）１－２(A)"), "", DictionaryKind::Business);
    ASSERT_EQ(business.size(), 1u);
    EXPECT_EQ(U(business[0].base), "丸の内地下１－２A");
    EXPECT_EQ(business[0].expression, "");
    EXPECT_EQ(business[0].readingBase, business[0].base);
}

TEST(SplitOutsideBrackets, CutsOutsideBracketsAndDropsEmptyPieces) {
    // Commas inside 「」 do not split. With the flag true, the empty piece between the two commas is
    // dropped and the pieces come back half-width.
    auto pieces = SplitOutsideBrackets(J("１、、２「３、４」、５"), J("、"), true);
    std::vector<std::string> got;
    for (auto& p : pieces) got.push_back(U(p));
    EXPECT_EQ(got, (std::vector<std::string>{"1", "2｢3､4｣", "5"}));
    // With the flag false, the first piece keeps its full-width digit.
    auto raw = SplitOutsideBrackets(J("１、２"), J("、"), false);
    EXPECT_EQ(U(raw[0]), "１");
}

// 及び becomes 、 before splitting, as PreparedExpressionText shows. The range piece is then
// decomposed, and ７ stays a separate piece.
TEST(PrepareExpression, ReplacesOyobiAndDecomposesRanges) {
    RuleSet rules;
    std::vector<std::string> got;
    for (auto& p : PrepareExpression(J("１－５～３－２及び７"), rules)) got.push_back(U(p));
    EXPECT_EQ(got, (std::vector<std::string>{"1-5～1-999999999", "2", "3-0～3-2", "7"}));
    EXPECT_EQ(U(PreparedExpressionText(J("１及び２"), rules)), "１、２");
}

// When the ends' first numbers differ, the range is cut into three parts. For 1-5～5-2, the start
// number runs to 999999999 (1-5～1-999999999), the whole numbers between become 2～4, and the end
// starts at 0 (5-0～5-2). One number between gives a lone 2, none gives no middle piece, and a
// depth-1 start gives 1～4. Equal or descending first numbers and a missing end leave the piece as
// written.
TEST(DecomposeRange, SplitsRangesWhoseEndsDifferInTheirFirstNumber) {
    struct Case {
        const char* piece;
        const char* expected;
    } cases[] = {
        {"3丁目5番～4丁目2番", "3丁目5番～3丁目999999999、4丁目0～4丁目2番"},
        {"1-5～3-2", "1-5～1-999999999、2、3-0～3-2"},
        {"1-5～5-2", "1-5～1-999999999、2～4、5-0～5-2"},
        {"1-5～2-3", "1-5～1-999999999、2-0～2-3"},
        {"1～5-3", "1～4、5-0～5-3"},
        {"4～5-3", "4、5-0～5-3"},
        {"5～5-3", "5～5"},
        {"6～5-3", "6～5-3"},
        {"1～19丁目", "1～19丁目"},
        {"2-3～2-8", "2-3～2-8"},
        {"3-5～2-8", "3-5～2-8"},
        // Left open by the rules; each keeps the addresses of the range read in order.
        {"5番～7番地", "5番、6番、7番地"},  // depth-1 ends, prefix texts
        {"5番～6番地", "5番、6番地"},
        {"3丁目～5丁目2番", "3丁目～4丁目、5丁目0～5丁目2番"},  // text start, deeper end
        {"3丁目～4丁目2番", "3丁目、4丁目0～4丁目2番"},
        {"3丁目～3丁目2番", "3丁目"},
        {"3丁目5番～8番", "3丁目5番～8番"},  // a depth-1 end is read at the last level
        {"第1地割｢1～5｣～第4地割｢2｣", "第1地割｢1～5｣、第2地割～第3地割、第4地割｢2｣"},
        {"1～5｢9番地ｦ除ｸ｣", "1～5｢9番地ｦ除ｸ｣"},  // a group on the end alone: whole range
        {"1～", "1～"},
    };
    // Each piece goes in through J and comes back through U, so the expected strings are written
    // in half-width UTF-8.
    for (const auto& c : cases) EXPECT_EQ(U(DecomposeRange(J(c.piece))), c.expected) << c.piece;
}

TEST(Tokenize, DigitRunsTextRunsAndBrackets) {
    // The six tokens are 1, 丁目, 2, 番, the bracket with its brackets stripped (3､4), and x.
    TokenList list = Tokenize(J("1丁目2番｢3､4｣x"));
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].kind, TokenKind::Number);
    EXPECT_EQ(list[0].number, 1);
    EXPECT_EQ(U(list[1].text), "丁目");
    EXPECT_EQ(list[4].kind, TokenKind::Bracket);
    EXPECT_EQ(U(list[4].text), "3､4");
    EXPECT_EQ(U(list[5].text), "x");
    // With bracket handling off, ｢ is ordinary text and 1 a number, giving two tokens.
    EXPECT_EQ(Tokenize(J("｢1"), false).size(), 2u);  // no bracket rule: text then number
}

// A "-" pattern accepts any text. A text pattern must be a prefix of the written text. A pattern
// ending in a digit fails when the written text continues with another digit, so a1 does not match
// a12 but does match a1-.
TEST(TextPrefixMatch, DashMatchesAnythingAndNumbersDoNotRunOn) {
    EXPECT_TRUE(TextPrefixMatch("-", J("丁目")));
    EXPECT_TRUE(TextPrefixMatch(J("丁目"), J("丁目3")));
    EXPECT_FALSE(TextPrefixMatch(J("丁目"), J("丁")));
    EXPECT_TRUE(TextPrefixMatch("a1", "a1-"));
    EXPECT_FALSE(TextPrefixMatch("a1", "a12"));
}

// numbers renders each token followed by a space, printing numbers as digits and text as UTF-8, so
// a whole token list can be compared in one string.
TEST(AlignRangeEnds, GivesBothEndsOneShape) {
    auto numbers = [](const TokenList& l) {
        std::string s;
        for (auto& t : l)
            s += (t.kind == TokenKind::Number ? std::to_string(static_cast<long>(t.number))
                                              : U(t.text)) +
                 " ";
        return s;
    };
    struct Case {
        const char* start;
        const char* end;
        const char* alignedStart;
        const char* alignedEnd;
    } cases[] = {
        {"1", "", "1 ", "2147483647 "},   {"", "5", "0 ", "5 "},
        {"3-5", "8", "3 - 5 ", "3 - 8 "}, {"3丁目5番", "8番", "3 丁目 5 番 ", "3 丁目 8 番 "},
        {"1", "5-3", "1 - 0 ", "5 - 3 "},
    };
    for (const auto& c : cases) {
        TokenList s = Tokenize(J(c.start)), e = Tokenize(J(c.end));
        ASSERT_TRUE(AlignRangeEnds(s, e)) << c.start << "～" << c.end;
        EXPECT_EQ(numbers(s), c.alignedStart) << c.start << "～" << c.end;
        EXPECT_EQ(numbers(e), c.alignedEnd) << c.start << "～" << c.end;
    }
    TokenList none, alsoNone;
    // Two empty ends have nothing to align and are rejected.
    EXPECT_FALSE(AlignRangeEnds(none, alsoNone));
    TokenList longer = Tokenize("x1y2z"), text = Tokenize("ab");
    EXPECT_FALSE(AlignRangeEnds(longer, text));  // the shorter end has no number to align
}

// Whether the expression of an entry covers the written blocks u (u as the matcher hands
// it over: town-and-blocks rewritten, half-width).
struct ExpressionCase {
    const char* expression;
    const char* written;
    bool matches;
};

// Rebuilds the written text as the matcher receives it: half-width, then each block word in list
// order replaced at every occurrence by "-". So 3丁目7番 becomes 3-7- with the default words. A fresh
// NotationMatcher per case keeps earlier cases from influencing later ones.
void ExpectExpressions(const RuleSet& rules, std::initializer_list<ExpressionCase> cases) {
    for (const auto& c : cases) {
        NotationMatcher matcher(rules);
        std::string u = text::FullToHalf(J(c.written));
        for (const auto& w : rules.blockWords) {
            std::string out;
            // Copies the text up to each hit, appends "-", then skips the word. At npos the
            // remaining tail is appended and the loop ends.
            for (size_t at = 0;;) {
                size_t hit = u.find(w, at);
                out += u.substr(at, hit == std::string::npos ? std::string::npos : hit - at);
                if (hit == std::string::npos) break;
                out += "-";
                at = hit + w.size();
            }
            u = out;
        }
        ExpressionResult r = matcher.MatchExpression(u, J(c.expression));
        EXPECT_EQ(r.outcome == ExpressionOutcome::Matched, c.matches)
            << c.expression << " / " << c.written;
    }
}

// Ranges are compared level by level after decomposition. ３丁目５番～４丁目２番 accepts 3-999 and 3丁目7番 in
// the start's tail, but rejects 3丁目4番 and 4丁目3番. An open end (１～) accepts 9999, and an open start
// (～５) stops at 5.
TEST(MatchExpression, RangesAreBoxesLevelByLevel) {
    ExpectExpressions(WithBlockWords(), {
                                            {"１～１９丁目", "5丁目3", true},
                                            {"１～１９丁目", "19丁目", true},
                                            {"１～１９丁目", "20丁目", false},
                                            {"３丁目５番～４丁目２番", "3丁目7番", true},
                                            {"３丁目５番～４丁目２番", "4丁目1番", true},
                                            {"３丁目５番～４丁目２番", "3丁目4番", false},
                                            {"３丁目５番～４丁目２番", "4丁目3番", false},
                                            {"３丁目５番～４丁目２番", "3-999", true},
                                            {"１－５～３－２", "2-7", true},
                                            {"１－５～３－２", "1-6", true},
                                            {"１－５～３－２", "1-4", false},
                                            {"１－５～３－２", "3-1", true},
                                            {"１－５～３－２", "3-3", false},
                                            {"１～５－３", "3-9", true},
                                            {"１～５－３", "5-4", false},
                                            {"１～", "1", true},
                                            {"１～", "9999", true},
                                            {"２～", "1", false},
                                            {"～５", "5", true},
                                            {"～５", "6", false},
                                            {"３丁目５番～８番", "3丁目6番", true},
                                            {"３丁目５番～８番", "3丁目9番", false},
                                            {"３丁目５番～８番", "4丁目6番", false},
                                        });
}

TEST(MatchExpression, DecomposedRangesCoverTheRangeReadInOrder) {
    // Only 番地 is a block word here, so 番 stays as text. Each number keeps the text of its end, and
    // the range covers 5番, 6番 and 7番地 only.
    ExpectExpressions(
        WithBlockWords({"番地"}),
        {
            // Texts of which one is a prefix of the other: each number keeps its end's text.
            {"５番～７番地", "5番", true},
            {"５番～７番地", "6番", true},
            {"５番～７番地", "7番地", true},
            {"５番～７番地", "8番地", false},
            {"５番～７番地", "4番", false},
        });
    // The 地割 range keeps the start's bracket (1～5) for 第1地割, takes 第2 and 第3地割 whole, and limits
    // 第4地割 to 2.
    ExpectExpressions(WithBlockWords(),
                      {
                          {"３丁目～５丁目２番", "3丁目40番", true},
                          {"３丁目～５丁目２番", "4丁目40番", true},
                          {"３丁目～５丁目２番", "5丁目2番", true},
                          {"３丁目～５丁目２番", "5丁目3番", false},
                          {"３丁目～５丁目２番", "2丁目1番", false},
                          {"第１地割「１～５」～第４地割「２」", "第1地割3", true},
                          {"第１地割「１～５」～第４地割「２」", "第1地割6", false},
                          {"第１地割「１～５」～第４地割「２」", "第3地割77", true},
                          {"第１地割「１～５」～第４地割「２」", "第4地割2", true},
                          {"第１地割「１～５」～第４地割「２」", "第4地割3", false},
                      });
}

TEST(MatchExpression, SinglePiecesListsAndExclusions) {
    // １ matches 1-2 but not 12 because digits must not run on. A list matches any of its members.
    // In these cases only ５番地を除く lets other numbers through; ５を除く and ５番地以外 match neither 5 nor 6.
    ExpectExpressions(
        WithBlockWords(),
        {
            {"１丁目２番", "1-2", true},
            {"１", "1-2", true},
            {"１", "12", false},
            {"１、３、５丁目", "3", true},
            {"１、３、５丁目", "4", false},
            {"５番地を除く", "6", true},
            {"５番地を除く", "5", false},
            {"５を除く", "6", false},
            {"５を除く", "5", false},
            {"５番地以外", "6", false},
            {"５番地以外", "5", false},
            {"２丁目「１～５番地」", "2丁目3番地", true},
            {"２丁目「１～５番地」", "2丁目6番地", false},
            {"２丁目「１～５番地」", "2", false},
            {"１丁目「その他」", "1丁目5", true},
            {"字", "字5", true},  // special word: passes only with 字 in the written text
            {"字", "5", false},
        });
}

// The sub-list of an excluding piece is compared with what follows the piece in the
// written text, measured in that text's own form: 1丁目 is "1-" there, not 5 bytes.
TEST(MatchExpression, ExclusionSubListIsComparedAfterTheRewrittenPiece) {
    // 1丁目 with nothing after it matches, since the sub-list has nothing to exclude. 1丁目11番地 is
    // rewritten to 1-11-, which is still excluded. Both members of the 第４０地割 list are excluded,
    // while 57番地126 passes.
    ExpectExpressions(
        WithBlockWords(),
        {
            {"１丁目「１１を除く」", "1丁目11", false},
            {"１丁目「１１を除く」", "1-11", false},
            {"１丁目「１１を除く」", "1丁目11番地", false},
            {"１丁目「１１を除く」", "1丁目12", true},
            {"１丁目「１１を除く」", "1丁目", true},
            {"１「１１を除く」", "1-11", false},
            {"１「１１を除く」", "1-12", true},
            {"第４０地割「５７番地１２５、１７６を除く」", "第40地割57番地125", false},
            {"第４０地割「５７番地１２５、１７６を除く」", "第40地割176", false},
            {"第４０地割「５７番地１２５、１７６を除く」", "第40地割57番地126", true},
        });
}

// A bare block-word expression returns SetScore instead of a match. The score is 9999 when the
// written text holds block numbers, and 0 when it is empty or not numeric. Weak words and an empty
// expression are not tested at all.
TEST(MatchExpression, BlockWordExpressionsSetTheScoreAndWeakWordsStay) {
    RuleSet rules = WithBlockWords();
    NotationMatcher matcher(rules);
    struct Case {
        const char* expression;
        const char* written;
        ExpressionOutcome outcome;
        int score;
    } cases[] = {
        {"丁目", "5-3", ExpressionOutcome::SetScore, 9999},
        {"番地", "", ExpressionOutcome::SetScore, 0},
        {"丁目", "x", ExpressionOutcome::SetScore, 0},
        {"その他", "5", ExpressionOutcome::NoTest, 0},
        {"地階・階層不明", "5", ExpressionOutcome::NoTest, 0},
        {"", "5", ExpressionOutcome::NoTest, 0},
    };
    for (const auto& c : cases) {
        ExpressionResult r = matcher.MatchExpression(J(c.written), J(c.expression));
        EXPECT_EQ(r.outcome, c.outcome) << c.expression;
        if (r.outcome == ExpressionOutcome::SetScore) {
            EXPECT_EQ(r.score, c.score) << c.expression;
        }
    }
    ExpressionResult r = matcher.MatchExpression("3-5", J("１～５丁目"));
    EXPECT_EQ(r.outcome, ExpressionOutcome::Matched);
    EXPECT_EQ(r.score, 1);  // the range has one level: "3" is what it accounts for
}

TEST(NotationWords, WeakAndSpecialWords) {
    EXPECT_TRUE(IsWeakWord(J("その他")));
    EXPECT_TRUE(IsWeakWord(J("以下に掲載がない場合")));
    EXPECT_TRUE(IsWeakWord(J("次のビルを除く")));
    EXPECT_FALSE(IsWeakWord(J("丁目")));
    EXPECT_TRUE(IsSpecialWord(J("丁目")));
    EXPECT_TRUE(IsSpecialWord(J("無番地ｦ除ｸ")));
    EXPECT_FALSE(IsSpecialWord(J("その他")));
    // Pins the table at ten entries, so any change to the word table must be reflected here.
    EXPECT_EQ(NotationWordTable().size(), 10u);
}

}  // namespace
}  // namespace zelmora::address
