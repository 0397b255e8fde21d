#pragma once
// Reading the town-area field of the published data: the town name and the block
// expression that restricts it (大通西（１～１９丁目）, 旭町（１丁目、２丁目「１～５番地」）,
// 本町（次のビルを除く）), cut into pieces and compared with the rest of a written address.
// Comparisons work on FullToHalf text, so 「」 are handled as the half-width ｢｣.

#include <string>
#include <string_view>
#include <vector>

#include "dictionary/session.h"
#include "settings/rule_files.h"
#include "text/sjis_string.h"

namespace zelmora::address {

using dictionary::DictionaryKind;
using dictionary::Session;
using settings::RuleSet;

struct TownPart {
    SjisString base;          // TownBase: compared with the start of the written town
    SjisString expression;    // TownExpression: the block numbers it stands for; may be ""
    SjisString readingBase;   // shown only
    SjisString readingGroup;  // shown only
};
// One part per （…） group of a general town text (one without groups); a business town
// and block is one part without expression.
std::vector<TownPart> SplitTownField(std::string_view town, std::string_view reading,
                                     DictionaryKind kind);

// Pieces of text cut at separator outside 「」 (brackets stay, empty pieces are dropped);
// with convert every piece passes FullToHalf.
std::vector<SjisString> SplitOutsideBrackets(std::string_view text, std::string_view separator,
                                             bool convert);

// "及び" -> "、" and the repeat notations: the form an expression is shown in.
SjisString PreparedExpressionText(std::string_view expression, const RuleSet& rules);
// The prepared expression cut into FullToHalf pieces, ranges decomposed.
std::vector<SjisString> PrepareExpression(std::string_view expression, const RuleSet& rules);
// A FullToHalf range piece whose ends differ in their first number, as "、"-joined pieces
// that can be compared level by level; other pieces come back unchanged.
SjisString DecomposeRange(std::string_view piece);

enum class TokenKind { Empty = 0, Text = 1, Number = 2, Bracket = 99 };
// One token of a town-area field. text: the characters of a Text or Number token, the inner text of
// a Bracket token.
struct NotationToken {
    TokenKind kind = TokenKind::Empty;
    SjisString text;
    double number = 0;
    bool operator==(const NotationToken&) const = default;
};
using TokenList = std::vector<NotationToken>;

// Digit runs become Number tokens, other runs Text tokens, ｢…｣ one Bracket token (with
// brackets = false ｢ is an ordinary character).
TokenList Tokenize(std::string_view text, bool brackets = true);
// "-" stands for any block word; otherwise t begins v, and a final digit of t is not
// followed by a digit in v.
bool TextPrefixMatch(std::string_view t, std::string_view v);
// Brings the ends of a range to the same shape; false when they cannot be aligned.
bool AlignRangeEnds(TokenList& startList, TokenList& endList);

// The outcome of a block test for one candidate.
enum class ExpressionOutcome {
    NoTest,    // empty expression or a weak word: the candidate stays as it is
    SetScore,  // "丁目" / "番地": the candidate's score becomes score
    Matched,   // the candidate's score grows by score
    Failed,    // the candidate is dropped
};
struct ExpressionResult {
    ExpressionOutcome outcome = ExpressionOutcome::NoTest;
    int score = 0;
    SjisString prepared;  // the expression in its prepared form
};

// The comparison workspace of one search: token lists and the score slot that the
// comparisons of one city share.
class NotationMatcher {
  public:
    explicit NotationMatcher(const RuleSet& rules) : rules_(rules) {}

    // The score of the last successful comparison; reset to 0 for each city.
    int score = 0;

    // u: the written text after the town name (FullToHalf); x: the TownExpression.
    ExpressionResult MatchExpression(std::string_view u, std::string_view x);
    // mode 0 compares a piece of a town name, mode 1 a piece of an expression.
    bool MatchPiece(int mode, std::string_view u, std::string_view piece);
    bool MatchRangePiece(int mode, std::string_view u, std::string_view piece);
    // Whether one sub-piece matches; the score slot is left as it was.
    bool MatchSubList(std::string_view u, const std::vector<SjisString>& subPieces);

  private:
    void Normalise(TokenList& list) const;
    bool SpecialWordTest(std::string_view piece, std::string_view u) const;
    bool BracketListTest(const TokenList& startList, size_t i, TokenList& userList) const;
    // Pieces of a sub-list text: back to full width, repeat notations, cut and decomposed.
    std::vector<SjisString> SubPieces(std::string_view subList) const;
    // Byte length that piece accounts for in u: the piece in the form u has.
    size_t RewrittenLength(std::string_view piece) const;

    const RuleSet& rules_;
};

}  // namespace zelmora::address
