// The town tests of one written text against a city's items: the candidates whose name
// begins the text, the block tests of their expressions and the choice among them.

#include <algorithm>

#include "address/city_match.h"
#include "address/compared_forms.h"
#include "address/notation_words.h"
#include "text/encoding.h"
#include "text/sjis.h"
#include "text/widths.h"

namespace zelmora::address {

using text::J;

std::string CityMatch::Why(const Candidate& c) const {
    const TownItem& item = city_.items[c.item];
    std::string why = city_.kind == DictionaryKind::Business ? "business town and block"
                      : item.plain.rewritten.empty()         ? "block numbers without a town name"
                                                             : "town name";
    if (c.adjustment == -2) why += " with its last character (machi) left out";
    if (!item.part.expression.empty() && c.blocksMatched) why += ", block numbers in the entry";
    return why;
}

bool CityMatch::MatchTownPrefix(std::string_view t, const TownItem::BasePiece& base) {
    std::string_view piece = base.text;
    adjustment_ = 0;
    if (StartsWith(t, piece)) return true;
    // A business address written without its last block word (２丁目１番 as 2-1) is
    // still the whole address.
    if (city_.kind == DictionaryKind::Business) {
        if (piece.empty() || piece.back() != '-' || t != piece.substr(0, piece.size() - 1))
            return false;
        adjustment_ = -1;  // the name then accounts for the whole written text
        return true;
    }
    static const SjisString& cho = J("町");
    // 大字 is never 大町 with the 町 left out: a 字 after the name starts a sub-area.
    static const SjisString& aza = J("字");
    if (piece.size() > cho.size() && base.endsInCho &&
        StartsWith(t, piece.substr(0, piece.size() - cho.size())) &&
        !StartsWith(t.substr(piece.size() - cho.size()), aza)) {
        adjustment_ = -2;  // the user left out the 町
        return true;
    }
    return false;
}

bool CityMatch::MatchTownBase(std::string_view t, const TownItem& item) {
    // An entry without a town name (its field begins with a number) needs something
    // written to compare its numbers with; for the city alone the not-listed row answers.
    if (item.plain.rewritten.empty()) return !t.empty() || item.part.expression.empty();
    bool matched = false;
    for (const auto& piece : BaseOf(item).pieces) {
        if (piece.range) {
            if (notation_.MatchRangePiece(0, t, piece.text)) cut_ = notation_.score, matched = true;
        } else if (MatchTownPrefix(t, piece)) {
            cut_ = static_cast<int>(piece.text.size()) + adjustment_;
            matched = true;
        }
    }
    return matched;
}

void CityMatch::DropAdjustedCandidates() {
    if (candidates_.size() < 2) return;
    bool plain = std::any_of(candidates_.begin(), candidates_.end(), [&](const Candidate& c) {
        return c.adjustment == 0 && !IsSpecialWord(city_.items[c.item].part.base);
    });
    if (!plain) return;
    std::erase_if(candidates_, [](const Candidate& c) { return c.adjustment != 0; });
}

void CityMatch::DropBelow(int score) {
    std::erase_if(candidates_, [&](const Candidate& c) { return c.score < score; });
}

// Each candidate's expression is compared with what follows its own town name: with one
// offset for the whole city (the last base that matched), 東光１条 was compared as 光1条
// whenever a shorter base such as 東 matched after it.
void CityMatch::MatchBlocks(std::string_view t) {
    notation_.score = 0;
    bool tested = false;
    std::vector<Candidate> kept;
    for (auto& c : candidates_) {
        const SjisString& x = city_.items[c.item].part.expression;
        if (x.empty() || static_cast<size_t>(c.consumed) >= t.size()) {
            c.blocksMatched = x.empty();
            kept.push_back(std::move(c));
            continue;
        }
        tested = true;
        if (BlocksKeep(c, t)) kept.push_back(std::move(c));
    }
    candidates_ = std::move(kept);
    if (tested) DropWeakCandidates();
}

// The block test of one candidate whose expression has written blocks to compare with;
// false when they do not match.
bool CityMatch::BlocksKeep(Candidate& c, std::string_view t) {
    const TownItem& item = city_.items[c.item];
    const SjisString& x = item.part.expression;
    const SjisString& folded = folded_ && item.foldedExpression ? *item.foldedExpression : x;
    SjisString u = text::FullToHalf(t.substr(c.consumed));
    ExpressionResult r = notation_.MatchExpression(u, folded);
    // A 大字 or 字 written before a sub-area that the data does not write.
    if (r.outcome == ExpressionOutcome::Failed)
        for (const SjisString* aza : Aza())
            if (StartsWith(u, *aza)) {
                ExpressionResult again = notation_.MatchExpression(u.substr(aza->size()), folded);
                if (again.outcome != ExpressionOutcome::Failed) {
                    r = std::move(again);
                    c.skippedAza = true;
                }
                break;
            }
    c.expression = &folded == &x ? r.prepared : PreparedExpressionText(x, rules_);
    if (r.outcome == ExpressionOutcome::Failed) return false;
    if (r.outcome == ExpressionOutcome::SetScore) c.score = r.score, c.anyNumber = true;
    if (r.outcome == ExpressionOutcome::Matched) c.score += r.score;
    c.blocksMatched =
        r.outcome == ExpressionOutcome::Matched || r.outcome == ExpressionOutcome::SetScore;
    return true;
}

// A weak entry (その他 …) gives way to an entry that the written blocks positively chose;
// an entry whose blocks were not written does not outrank it.
void CityMatch::DropWeakCandidates() {
    // The weak words are read in the dictionary's form too: a notation that turns "・" into
    // "、" must not make 地階・階層不明 an ordinary entry.
    auto weak = [&](const Candidate& c) {
        return IsWeakWord(c.expression) || IsWeakWord(city_.items[c.item].part.expression);
    };
    bool chosen = std::any_of(candidates_.begin(), candidates_.end(),
                              [&](const Candidate& c) { return c.blocksMatched && !weak(c); });
    if (candidates_.size() > 1 && chosen) std::erase_if(candidates_, weak);
    static const SjisString& other = J("「その他」");
    if (candidates_.size() > 1)
        std::erase_if(candidates_, [](const Candidate& c) {
            return text::FindAtCharStart(c.expression, other) != std::string_view::npos;
        });
}

void CityMatch::Collect(std::string_view t) {
    candidates_.clear();
    collectedTop_ = 0;
    // Most of a large city's names cannot begin the text: their first character tells.
    const auto& firsts = folded_ ? city_.firstFolded : city_.firstPlain;
    const auto& order = folded_ && city_.foldedBases ? city_.byFirstFolded : city_.byFirstPlain;
    const auto& prefixes = folded_ && city_.foldedBases ? city_.prefixFolded : city_.prefixPlain;
    const NamePrefix written = TextPrefix(t);
    VisitItemsBeginning(firsts, order, FirstCharacter(t), true, [&](size_t i) {
        if (!MayBeginWith(written, prefixes[i])) return true;
        const TownItem& item = city_.items[i];
        if (!MatchTownBase(t, item)) return true;
        int consumed = item.plain.rewritten.empty() ? 0 : cut_;
        candidates_.push_back({i, cut_, adjustment_, consumed, item.part.expression});
        if (adjustment_ == 0)
            collectedTop_ = std::max(collectedTop_, static_cast<size_t>(consumed));
        return true;
    });
}

bool CityMatch::NamedCandidates() const {
    return std::any_of(candidates_.begin(), candidates_.end(), [&](const Candidate& c) {
        return !city_.items[c.item].plain.rewritten.empty();
    });
}

// The town tests and block tests for the rewritten remainder t; false when no entry
// answers (the rows are then left alone).
bool CityMatch::Attempt(SjisString t, int& number, std::vector<ExplainedRow>& rows) {
    bool general = city_.kind == DictionaryKind::General;
    cut_ = 0;
    // Business towns are compared without their brackets, as their entries are kept.
    if (!general) t = WithoutBrackets(t);
    Collect(t);
    if (general && !NamedCandidates()) SkipWrittenAza(t);
    // Nothing is written for this city (not even the not-listed row).
    if (t.size() < static_cast<size_t>(cut_)) return true;
    if (!general) return AnswerBusiness(t, number, rows);
    if (!candidates_.empty()) ChooseGeneral(t);
    coveredAll_ = false;
    for (const auto& c : candidates_) {
        Write(c, number, rows,
              Why(c) + (c.skippedAza ? "; written aza before the sub-area skipped" : ""));
        best =
            std::max(best, Fit(std::min<size_t>(c.score, t.size()), c.adjustment == 0, c.consumed));
        coveredAll_ = coveredAll_ || static_cast<size_t>(c.score) >= t.size();
    }
    return !candidates_.empty();
}

// A 大字 or 字 written before the town name that the data does not write.
void CityMatch::SkipWrittenAza(SjisString& t) {
    for (const SjisString* aza : Aza()) {
        if (!StartsWith(t, *aza)) continue;
        std::vector<Candidate> before = std::move(candidates_);
        int cut = cut_;
        size_t top = collectedTop_;
        Collect(std::string_view(t).substr(aza->size()));
        if (NamedCandidates()) {
            t.erase(0, aza->size());
            forms_.push_back("written aza before the town name skipped");
        } else {
            candidates_ = std::move(before);
            cut_ = cut;
            collectedTop_ = top;
        }
        return;
    }
}

bool CityMatch::AnswerBusiness(SjisString& t, int& number, std::vector<ExplainedRow>& rows) {
    if (t.size() == static_cast<size_t>(cut_) && candidates_.size() == 1) {
        Write(candidates_[0], number, rows, Why(candidates_[0]));
        return true;
    }
    // Every business at that very address answers: the address alone cannot tell them
    // apart, and the first one's code would pass for the others'.
    if (!t.empty() && t.back() == '-') t.pop_back();
    for (const auto& c : candidates_) {
        SjisString b = BaseOf(city_.items[c.item]).rewritten;
        if (!b.empty() && b.back() == '-') b.pop_back();
        if (b == t) Write(c, number, rows, Why(c));
    }
    return !rows.empty();
}

void CityMatch::ChooseGeneral(std::string_view t) {
    DropAdjustedCandidates();
    DropBelow(cut_);
    MatchBlocks(t);
    // Folded, a name that is the whole written text (大門４番町 for 大門四番町) is not a
    // shorter name followed by "any number" (大門（番地）).
    if (folded_ && std::any_of(candidates_.begin(), candidates_.end(), [&](const Candidate& c) {
            return static_cast<size_t>(c.consumed) == t.size();
        }))
        std::erase_if(candidates_, [](const Candidate& c) { return c.anyNumber; });
    int top = cut_;
    for (const auto& c : candidates_) top = std::max(top, c.score);
    DropBelow(top);
}

}  // namespace zelmora::address
