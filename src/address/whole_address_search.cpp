#include "address/whole_address_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "address/notation_words.h"
#include "address/rewrite_rules.h"
#include "address/written_forms.h"
#include "dictionary/mapped_file.h"
#include "dictionary/records.h"
#include "text/encoding.h"
#include "text/henkanj.h"
#include "text/service.h"
#include "text/sjis.h"

namespace zelmora::address {

using dictionary::BusinessRecord;
using dictionary::CityIndexEntry;
using dictionary::GeneralRecord;
using dictionary::GetText;
using text::J;

namespace {

// ---------------------------------------------------------------- rows

SjisString RowNumber(char kind, int number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%c%06d", kind, number);
    return buffer;
}

SjisString Row(const std::vector<SjisString>& fields) {
    SjisString row;
    for (const auto& f : fields) {
        if (!row.empty()) row += '\t';
        row += f;
    }
    return row;
}

SjisString Trim(std::string_view s) {
    return text::TrimBlanks(s);
}

SjisString ItemRow(const CityTowns& city, const TownItem& item, const SjisString& expression,
                   int number) {
    const TownPart& p = item.part;
    if (city.kind == DictionaryKind::Business) {
        SjisString name = Trim(item.businessName);
        if (SjisString reading = Trim(item.businessReading); !reading.empty())
            name.append("(").append(reading).append(")");
        return Row({RowNumber('1', number), item.code, city.prefecture, city.city, Trim(p.base),
                    name, "", "", Trim(p.readingBase + p.readingGroup)});
    }
    SjisString town = p.base, reading = p.readingBase;
    if (!expression.empty()) town += J("（") + expression + J("）");
    if (!p.readingGroup.empty()) reading += J("（") + p.readingGroup + J("）");
    return Row({RowNumber('0', number), item.code, city.prefecture, city.city, Trim(town), "",
                Trim(city.cityReading), Trim(reading)});
}

SjisString NotListedRow(const CityTowns& city, int number) {
    return Row({RowNumber('0', number), city.catchAllCode, city.prefecture, city.city,
                J("（掲載なし）"), "", Trim(city.cityReading), J("(ｹｲｻｲﾅｼ)")});
}

// ---------------------------------------------------------------- towns of a city

struct Candidate {
    size_t item;
    int score;
    int adjustment;
    int consumed;                // bytes of the written town that the item's own base accounts for
    SjisString expression;       // as shown: the prepared form once the blocks were tested
    bool blocksMatched = false;  // no expression, or one that the written blocks matched
    bool skippedAza = false;     // a written 字 before the sub-area was passed over
    bool anyNumber = false;      // expression 丁目 or 番地: any number after the name
};

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0 &&
           (text.size() == suffix.size() || suffix.empty() ||
            !text::IsTrailByte(text, text.size() - suffix.size() + 1));
}

SjisString WithoutBrackets(std::string_view text) {
    SjisString out;
    for (size_t i = 0; i < text.size();
         i += text::IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1)
        if (text[i] != '(' && text[i] != ')')
            out += text.substr(i, text::IsLeadByte(text[i]) ? 2 : 1);
    return out;
}

// The text without its bracketed notes (（札幌中央郵便局私書箱第２９号）).
SjisString WithoutNote(std::string_view text) {
    static const SjisString &open = J("（"), &close = J("）");
    SjisString out;
    int depth = 0;
    for (size_t i = 0; i < text.size();) {
        size_t len = text::IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
        std::string_view ch = text.substr(i, len);
        if (ch == open || ch == "(") {
            ++depth;
        } else if ((ch == close || ch == ")") && depth > 0) {
            --depth;
        } else if (depth == 0) {
            out.append(ch);
        }
        i += len;
    }
    return out;
}

// A rewritten business town and block in one form for comparing: ｰ (ー) and ﾉ (の) between
// digits are hyphens, 25F･26F is 25･26F, one final hyphen is dropped.
SjisString BusinessForm(std::string_view t) {
    static const SjisString no = text::FullToHalf(J("の")), bar = text::FullToHalf(J("ー")),
                            dot = text::FullToHalf(J("・"));
    auto digit = [&](size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
    SjisString out;
    for (size_t i = 0; i < t.size();) {
        bool afterDigit = !out.empty() && out.back() >= '0' && out.back() <= '9';
        if (afterDigit &&
            (t.compare(i, no.size(), no) == 0 || t.compare(i, bar.size(), bar) == 0) &&
            digit(i + (t.compare(i, no.size(), no) == 0 ? no.size() : bar.size()))) {
            i += t.compare(i, no.size(), no) == 0 ? no.size() : bar.size();
            out += '-';
            continue;
        }
        if (afterDigit && (t[i] == 'F' || t[i] == 'f') && t.compare(i + 1, dot.size(), dot) == 0 &&
            digit(i + 1 + dot.size())) {
            ++i;  // the F of all floors but the last
            continue;
        }
        size_t len = text::IsLeadByte(t[i]) && i + 1 < t.size() ? 2 : 1;
        out.append(t.substr(i, len));
        i += len;
    }
    if (!out.empty() && out.back() == '-') out.pop_back();
    return out;
}

// 大字 and 字, which the data does not write before its names.
const std::array<const SjisString*, 2>& Aza() {
    static const std::array<const SjisString*, 2> words = {&J("大字"), &J("字")};
    return words;
}

// The state that the town tests of one city share.
class CityMatch {
  public:
    CityMatch(const RuleSet& rules, const CityTowns& city)
        : rules_(rules), city_(city), notation_(rules) {}

    // True when the row written is the city's not-listed row.
    bool Run(std::string_view remainder, int& number, std::vector<ExplainedRow>& rows);

  private:
    // The town tests and block tests for the rewritten remainder t; false when no entry
    // answers (the rows are then left alone).
    bool Attempt(SjisString t, int& number, std::vector<ExplainedRow>& rows);
    void Collect(std::string_view t);
    const TownItem::Base& BaseOf(const TownItem& item) const {
        return folded_ && item.folded ? *item.folded : item.plain;
    }
    bool NamedCandidates() const;
    // Whether the written text begins with a town name that the data writes in kanji
    // numerals (下田市 has the towns 一丁目 … 六丁目 and block numbers after the city name).
    bool NumberedTownName(std::string_view r) const {
        if (!city_.foldedBases) return false;
        // Compared before the block words are rewritten: 一丁目 is not １番地.
        SjisString t = text::FullToHalf(FoldWrittenForms(r));
        return std::any_of(city_.items.begin(), city_.items.end(), [&](const TownItem& item) {
            if (!item.folded || item.part.base.empty()) return false;
            SjisString name = text::FullToHalf(FoldWrittenForms(item.part.base));
            return std::isdigit(static_cast<unsigned char>(name[0])) && StartsWith(t, name);
        });
    }
    bool ListedStreetDirections(std::string_view r, int& number, std::vector<ExplainedRow>& rows);
    SjisString BuildingForm(std::string_view t) const;
    void WrittenBusinessAddress(std::string_view r, int& number, std::vector<ExplainedRow>& rows);
    void WrittenPoBox(const PoBoxNote& box, int& number, std::vector<ExplainedRow>& rows);
    bool StreetDirectionsFirst(const StreetDirections& d, int& number,
                               std::vector<ExplainedRow>& rows);
    bool MatchTownBase(std::string_view t, const TownItem& item);
    bool MatchTownPrefix(std::string_view t, const TownItem::BasePiece& piece);
    void DropAdjustedCandidates();
    void DropBelow(int score);
    void MatchBlocks(std::string_view t);
    void Write(const Candidate& c, int& number, std::vector<ExplainedRow>& rows,
               std::string why) const {
        for (const auto& form : forms_) why += "; " + form;
        rows.push_back({ItemRow(city_, city_.items[c.item], c.expression, ++number), why});
    }
    std::string Why(const Candidate& c) const;

    const RuleSet& rules_;
    const CityTowns& city_;
    NotationMatcher notation_;
    std::vector<Candidate> candidates_;
    int cut_ = 0;
    int adjustment_ = 0;
    bool folded_ = false;     // the written forms are folded on both sides
    bool coveredAll_ = true;  // a candidate written accounts for the whole text
  public:
    // How well the rows written fit: first the bytes of the written text accounted for,
    // then whether no 町 was left out, then the length of the name; 0 for rows written
    // without a town test.
    long best = 0;
    static long Fit(size_t score, bool whole, int name) {
        return (static_cast<long>(score) * 2 + (whole ? 1 : 0)) * 4096 + std::min(name, 4095);
    }

  private:
    std::vector<std::string> forms_;  // the written forms that were folded or skipped
};

std::string CityMatch::Why(const Candidate& c) const {
    const TownItem& item = city_.items[c.item];
    std::string why = city_.kind == DictionaryKind::Business ? "business town and block"
                      : item.rewrittenBase.empty()           ? "block numbers without a town name"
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
    if (item.rewrittenBase.empty()) return !t.empty() || item.part.expression.empty();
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

void CityMatch::MatchBlocks(std::string_view t) {
    // Each candidate's expression is compared with what follows its own town name: with
    // one offset for the whole city (the last base that matched), 東光１条 was compared
    // as 光1条 whenever a shorter base such as 東 matched after it.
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
        const TownItem& item = city_.items[c.item];
        const SjisString& folded =
            folded_ && !item.foldedExpression.empty() ? item.foldedExpression : x;
        SjisString u = text::FullToHalf(t.substr(c.consumed));
        ExpressionResult r = notation_.MatchExpression(u, folded);
        // A 大字 or 字 written before a sub-area that the data does not write.
        if (r.outcome == ExpressionOutcome::Failed)
            for (const SjisString* aza : Aza())
                if (StartsWith(u, *aza)) {
                    ExpressionResult again =
                        notation_.MatchExpression(u.substr(aza->size()), folded);
                    if (again.outcome != ExpressionOutcome::Failed) {
                        r = std::move(again);
                        c.skippedAza = true;
                    }
                    break;
                }
        c.expression = &folded == &x ? r.prepared : PreparedExpressionText(x, rules_);
        if (r.outcome == ExpressionOutcome::Failed) continue;
        if (r.outcome == ExpressionOutcome::SetScore) c.score = r.score, c.anyNumber = true;
        if (r.outcome == ExpressionOutcome::Matched) c.score += r.score;
        c.blocksMatched =
            r.outcome == ExpressionOutcome::Matched || r.outcome == ExpressionOutcome::SetScore;
        kept.push_back(std::move(c));
    }
    candidates_ = std::move(kept);
    if (!tested) return;
    // A weak entry (その他 …) gives way to an entry that the written blocks positively
    // chose; an entry whose blocks were not written does not outrank it.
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
    for (size_t i = 0; i < city_.items.size(); ++i)
        if (MatchTownBase(t, city_.items[i]))
            candidates_.push_back({i, cut_, adjustment_,
                                   city_.items[i].rewrittenBase.empty() ? 0 : cut_,
                                   city_.items[i].part.expression});
}

bool CityMatch::NamedCandidates() const {
    return std::any_of(candidates_.begin(), candidates_.end(), [&](const Candidate& c) {
        return !city_.items[c.item].rewrittenBase.empty();
    });
}

// Kyoto: the street directions stand before the town name (御幸町通押小路西入亀屋町); the data
// lists them in the brackets after it. The entries whose listed directions and name begin
// the written text answer (the longest such beginning wins).
bool CityMatch::ListedStreetDirections(std::string_view r, int& number,
                                       std::vector<ExplainedRow>& rows) {
    SjisString written = NormalDirections(r);
    std::vector<Candidate> listed;
    size_t top = 0;
    for (size_t i = 0; i < city_.items.size(); ++i) {
        const TownItem& item = city_.items[i];
        if (item.directions.empty() || item.normalBase.empty()) continue;
        for (const auto& d : item.directions) {
            size_t length = d.size() + item.normalBase.size();
            if (length < top || !StartsWith(written, d) ||
                !StartsWith(std::string_view(written).substr(d.size()), item.normalBase))
                continue;
            if (length > top) listed.clear(), top = length;
            listed.push_back(
                {i, static_cast<int>(length), 0, static_cast<int>(length), item.part.expression});
            break;
        }
    }
    for (const auto& c : listed) {
        Write(c, number, rows, "street directions before the town name, listed in the entry");
        best = std::max(best, Fit(c.consumed, true, c.consumed));
    }
    return !listed.empty();
}

// A building and floor written after the block numbers (六本木6-10-1六本木ﾋﾙｽﾞ森ﾀﾜｰ38階 for
// the entry 六本木六本木ヒルズ森タワー（３８階）): the block numbers between the town name and
// the building are left out, and a floor written 38F reads 38階. t is rewritten (half
// width, block words as "-"); "" when nothing changes.
SjisString CityMatch::BuildingForm(std::string_view t) const {
    static const SjisString& floor = J("階");
    SjisString out;
    // 38F, ３８Ｆ (Ｆ is F in half width): the floor.
    for (size_t i = 0; i < t.size();) {
        size_t len = text::IsLeadByte(t[i]) && i + 1 < t.size() ? 2 : 1;
        bool digitBefore = !out.empty() && out.back() >= '0' && out.back() <= '9';
        if (len == 1 && (t[i] == 'F' || t[i] == 'f') && digitBefore &&
            (i + 1 == t.size() || !std::isalnum(static_cast<unsigned char>(t[i + 1])))) {
            out += floor;
        } else {
            out.append(t.substr(i, len));
        }
        i += len;
    }
    auto blockChar = [](char c) { return (c >= '0' && c <= '9') || c == '-'; };
    for (const auto& item : city_.items) {
        const SjisString& b = item.plain.rewritten;
        // The longest beginning the written text shares with the name, whole characters.
        size_t common = 0;
        for (size_t i = 0; i < b.size() && i < out.size();) {
            size_t len = text::IsLeadByte(b[i]) && i + 1 < b.size() ? 2 : 1;
            if (out.compare(i, len, b, i, len) != 0) break;
            common = i += len;
        }
        if (common == 0 || b.size() - common < 3) continue;
        size_t end = common;
        while (end < out.size() && blockChar(out[end])) ++end;
        bool digit = false;
        for (size_t i = common; i < end; ++i) digit = digit || (out[i] >= '0' && out[i] <= '9');
        if (!digit || out.compare(end, b.size() - common, b, common) != 0) continue;
        out.erase(common, end - common);
        break;
    }
    return out == t ? SjisString() : out;
}

// A business address as people write it: without the PO-box note that the data adds in
// brackets, ー or の between numbers for the hyphen (９ー１８, １１の１), several floors as
// ２５・２６Ｆ for the data's ２５Ｆ・２６Ｆ. Every business at that address answers.
void CityMatch::WrittenBusinessAddress(std::string_view r, int& number,
                                       std::vector<ExplainedRow>& rows) {
    SjisString t =
        BusinessForm(ApplyRewriteRules(WithoutNote(r), RewriteMode::TownAndBlocks, rules_));
    if (t.empty()) return;
    for (size_t i = 0; i < city_.items.size(); ++i) {
        const TownItem& item = city_.items[i];
        if (item.businessForm != t) continue;
        Write({i, 0, 0, 0, item.part.expression}, number, rows,
              "business town and block as written (note in brackets, hyphens, floors)");
    }
}

// A PO box written after a business address (as the data writes it but for brackets,
// blanks, 第 and the digits' width), or after the post office alone, or with the box number
// alone after the address: the businesses of that box. A written box that no business at
// that address has answers nothing: the street address's other businesses are not it.
void CityMatch::WrittenPoBox(const PoBoxNote& box, int& number, std::vector<ExplainedRow>& rows) {
    SjisString t = BusinessForm(ApplyRewriteRules(box.before, RewriteMode::TownAndBlocks, rules_));
    if (t.empty()) return;
    for (size_t i = 0; i < city_.items.size(); ++i) {
        const TownItem& item = city_.items[i];
        if (item.boxNumbers.empty()) continue;
        bool numbers =
            std::all_of(box.numbers.begin(), box.numbers.end(), [&](const SjisString& n) {
                return std::find(item.boxNumbers.begin(), item.boxNumbers.end(), n) !=
                       item.boxNumbers.end();
            });
        if (!numbers) continue;
        // The post office may be written in part (without the building before it in the
        // data's note) or not at all.
        const SjisString& street = item.businessForm;
        bool office = StartsWith(t, street) && EndsWith(item.boxOffice, t.substr(street.size()));
        const char* why = t == item.boxWithOffice || (office && t.size() > street.size())
                              ? "PO box after the address, as written"
                          : office ? "PO box number after the address"
                          : EndsWith(item.boxOffice, t)
                              ? "PO box of the post office, address left out"
                              : nullptr;
        if (why) Write({i, 0, 0, 0, item.part.expression}, number, rows, why);
    }
}

// The same with directions that no entry lists: every entry of the town name after them.
bool CityMatch::StreetDirectionsFirst(const StreetDirections& d, int& number,
                                      std::vector<ExplainedRow>& rows) {
    SjisString t = ApplyRewriteRules(FoldWrittenForms(d.rest), RewriteMode::TownAndBlocks, rules_);
    Collect(t);
    std::erase_if(candidates_,
                  [&](const Candidate& c) { return city_.items[c.item].rewrittenBase.empty(); });
    if (candidates_.empty()) return false;
    DropAdjustedCandidates();
    int top = 0;
    for (const auto& c : candidates_) top = std::max(top, c.consumed);
    std::erase_if(candidates_, [&](const Candidate& c) { return c.consumed < top; });
    SjisString written = NormalDirections(d.directions);
    std::vector<Candidate> listed;
    for (const auto& c : candidates_) {
        const auto& directions = city_.items[c.item].directions;
        if (std::find(directions.begin(), directions.end(), written) != directions.end())
            listed.push_back(c);
    }
    for (const auto& c : candidates_) best = std::max(best, Fit(c.consumed, true, c.consumed));
    if (!listed.empty()) {
        for (const auto& c : listed)
            Write(c, number, rows, "street directions before the town name, listed in the entry");
    } else {
        for (const auto& c : candidates_)
            Write(c, number, rows,
                  "street directions before the town name, not listed: every entry of the town");
    }
    return true;
}

bool CityMatch::Run(std::string_view r, int& number, std::vector<ExplainedRow>& rows) {
    const auto& items = city_.items;
    if (items.empty()) return false;
    // A village that is one area answers for any address in it.
    static const SjisString& oneArea = J("一円");
    if (EndsWith(items[0].part.base, oneArea)) {
        Write({0, 0, 0, 0, items[0].part.expression}, number, rows,
              "the village is one area (ichien)");
        return false;
    }
    // The block number follows the city name directly.
    if (!r.empty()) {
        size_t first = text::IsLeadByte(r[0]) && r.size() > 1 ? 2 : 1;
        if (text::IsNumeric(text::FullToHalf(r.substr(0, first))) &&
            !city_.banchiFollowsCode.empty() && !NumberedTownName(r)) {
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i].code == city_.banchiFollowsCode) {
                    Write({i, 0, 0, 0, items[i].part.expression}, number, rows,
                          "block number right after the city");
                    return false;
                }
        }
    }
    bool general = city_.kind == DictionaryKind::General;
    if (general && city_.streetDirections && HasStreetDirections(r)) {
        if (ListedStreetDirections(r, number, rows)) return false;
        StreetDirections d = SplitStreetDirections(r);
        if (!d.directions.empty() && StreetDirectionsFirst(d, number, rows)) return false;
    }
    // As written first; when no entry answers, with kanji numerals, variant characters and
    // small kana folded on both sides.
    // A plain answer that is only weak entries (次のビルを除く, その他), names with their 町
    // left out, or that leaves part of the written text unaccounted for (駒場南 for
    // 駒場南一条通) also gets the folded comparison, and gives way when that fits better.
    std::vector<ExplainedRow> plain;
    int plainNumber = number;
    const SjisString plainT = ApplyRewriteRules(r, RewriteMode::TownAndBlocks, rules_);
    bool answered = Attempt(plainT, plainNumber, plain);
    bool weak = answered && !candidates_.empty() &&
                (!coveredAll_ ||
                 std::all_of(candidates_.begin(), candidates_.end(), [&](const Candidate& c) {
                     return c.adjustment != 0 || c.anyNumber ||
                            IsWeakWord(city_.items[c.item].part.expression);
                 }));
    if (answered && !weak) {
        number = plainNumber;
        for (auto& row : plain) rows.push_back(std::move(row));
        return false;
    }
    if (!general && !answered)
        if (PoBoxNote box = SplitPoBoxNote(r); !box.numbers.empty()) {
            WrittenPoBox(box, number, rows);
            return false;
        }
    long plainBest = best;
    // A second comparison (forms_ says which) answers when nothing answered as written, or
    // when it accounts for more of the text.
    auto answeredAgain = [&](const SjisString& t) {
        std::vector<ExplainedRow> again;
        int againNumber = number;
        best = 0;
        if (Attempt(t, againNumber, again) && (!answered || best > plainBest)) {
            number = againNumber;
            for (auto& row : again) rows.push_back(std::move(row));
            return true;
        }
        forms_.clear();
        best = plainBest;
        return false;
    };
    // A building and floor after the block numbers.
    if (SjisString building = BuildingForm(plainT); !building.empty()) {
        forms_ = {"building and floor after the block numbers"};
        if (answeredAgain(building)) return false;
    }
    SjisString variants = FoldVariantCharacters(r), numerals = FoldKanjiNumerals(variants),
               folded = FoldHyphens(numerals);
    folded_ = true;
    SjisString foldedT =
        folded == r ? plainT : ApplyRewriteRules(folded, RewriteMode::TownAndBlocks, rules_);
    // With the written text as it was, only an entry whose name folding changed can answer
    // differently.
    bool worth = folded != r ||
                 std::any_of(city_.items.begin(), city_.items.end(), [&](const TownItem& item) {
                     return item.folded && MatchTownBase(foldedT, item);
                 });
    folded_ = false;
    if (worth) {
        forms_.clear();
        if (variants != r) forms_.push_back("variant characters folded");
        if (numerals != variants) forms_.push_back("kanji numerals read as numbers");
        if (folded != numerals) forms_.push_back("hyphens written as ー or の");
        if (forms_.empty()) forms_.push_back("the entry's name folded");
        folded_ = true;
        if (answeredAgain(foldedT)) return false;
        folded_ = false;
    }
    if (answered) {
        number = plainNumber;
        for (auto& row : plain) rows.push_back(std::move(row));
        return false;
    }
    if (!general) {
        WrittenBusinessAddress(r, number, rows);
        return false;
    }
    // The block number in kanji numerals right after the city (一番地), when no town name
    // is written so.
    if (!city_.banchiFollowsCode.empty()) {
        SjisString k = FoldKanjiNumerals(r.substr(0, std::min<size_t>(r.size(), 40)));
        if (!k.empty() && k[0] >= '0' && k[0] <= '9')
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i].code == city_.banchiFollowsCode) {
                    forms_ = {"kanji numerals read as numbers"};
                    Write({i, 0, 0, 0, items[i].part.expression}, number, rows,
                          "block number right after the city");
                    return false;
                }
    }
    rows.push_back({NotListedRow(city_, ++number), "not listed: the city's catch-all code"});
    return true;
}

bool CityMatch::Attempt(SjisString t, int& number, std::vector<ExplainedRow>& rows) {
    const auto& items = city_.items;
    bool general = city_.kind == DictionaryKind::General;
    cut_ = 0;
    // Business towns are compared without their brackets, as their entries are kept.
    if (!general) t = WithoutBrackets(t);
    Collect(t);
    // A 大字 or 字 written before the town name that the data does not write.
    if (general && !NamedCandidates()) {
        for (const SjisString* aza : Aza()) {
            if (!StartsWith(t, *aza)) continue;
            std::vector<Candidate> before = std::move(candidates_);
            int cut = cut_;
            Collect(std::string_view(t).substr(aza->size()));
            if (NamedCandidates()) {
                t.erase(0, aza->size());
                forms_.push_back("written aza before the town name skipped");
            } else {
                candidates_ = std::move(before);
                cut_ = cut;
            }
            break;
        }
    }
    // Nothing is written for this city (not even the not-listed row).
    if (t.size() < static_cast<size_t>(cut_)) return true;
    if (!general) {
        if (t.size() == static_cast<size_t>(cut_) && candidates_.size() == 1) {
            Write(candidates_[0], number, rows, Why(candidates_[0]));
            return true;
        }
        // Every business at that very address answers: the address alone cannot tell
        // them apart, and the first one's code would pass for the others'.
        if (!t.empty() && t.back() == '-') t.pop_back();
        for (const auto& c : candidates_) {
            SjisString b = BaseOf(items[c.item]).rewritten;
            if (!b.empty() && b.back() == '-') b.pop_back();
            if (b == t) Write(c, number, rows, Why(c));
        }
        return !rows.empty();
    }
    if (!candidates_.empty()) {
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

}  // namespace

namespace {

// A business's ～ is a range of floors in its building's name (梅田３－１－１（１０Ｆ～１６Ｆ）),
// part of the address to compare as it is, not a range of towns.
TownItem::Base MakeBase(SjisString rewritten, bool business) {
    TownItem::Base base;
    for (auto& piece : SplitOutsideBrackets(rewritten, J("、"), true)) {
        bool range = !business && text::FindAtCharStart(piece, J("～")) != std::string_view::npos;
        bool cho = EndsWith(piece, J("町"));
        base.pieces.push_back({std::move(piece), range, cho});
    }
    base.rewritten = std::move(rewritten);
    return base;
}

}  // namespace

void PrepareTownItems(const RuleSet& rules, CityTowns& city) {
    city.streetDirections = false;
    city.foldedBases = false;
    bool business = city.kind == DictionaryKind::Business;
    for (auto& item : city.items) {
        item.rewrittenBase = ApplyRewriteRules(item.part.base, RewriteMode::TownAndBlocks, rules);
        item.plain = MakeBase(item.rewrittenBase, business);
        item.folded.reset();
        SjisString foldedBase = FoldWrittenForms(item.part.base);
        if (foldedBase != item.part.base) {
            item.folded = std::make_shared<TownItem::Base>(MakeBase(
                ApplyRewriteRules(foldedBase, RewriteMode::TownAndBlocks, rules), business));
            city.foldedBases = true;
        }
        item.foldedExpression = FoldWrittenForms(item.part.expression);
        if (item.foldedExpression == item.part.expression) item.foldedExpression.clear();
        item.directions.clear();
        item.normalBase.clear();
        item.businessForm.clear();
        item.boxNumbers.clear();
        item.boxWithOffice.clear();
        item.boxOffice.clear();
        if (business) {
            auto form = [&](std::string_view t) {
                return BusinessForm(ApplyRewriteRules(t, RewriteMode::TownAndBlocks, rules));
            };
            item.businessForm = form(item.businessWithoutNote);
            // The note follows the address (the entry's base has lost its brackets).
            if (PoBoxNote box = SplitPoBoxNote(item.part.base); !box.numbers.empty()) {
                item.boxNumbers = std::move(box.numbers);
                item.boxWithOffice = form(box.before);
                std::string_view base = item.part.base;
                if (StartsWith(base, item.businessWithoutNote))
                    item.boxOffice =
                        form(SplitPoBoxNote(base.substr(item.businessWithoutNote.size())).before);
            }
        }
        if (HasStreetDirections(item.part.expression)) {
            item.normalBase = NormalDirections(item.part.base);
            for (const auto& piece : SplitOutsideBrackets(item.part.expression, J("、"), false))
                if (HasStreetDirections(piece)) item.directions.push_back(NormalDirections(piece));
            city.streetDirections = true;
        }
    }
}

bool MatchTowns(const RuleSet& rules, const CityTowns& city, std::string_view remainder,
                int& number, std::vector<ExplainedRow>& rows, long* best) {
    CityMatch match(rules, city);
    bool notListed = match.Run(remainder, number, rows);
    if (best) *best = match.best;
    return notListed;
}

// ---------------------------------------------------------------- dictionary walk

namespace {

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    long long mtimeSec = 0, mtimeNsec = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
    struct stat st {};
    FileStamp s;
    if (stat(path.c_str(), &st) != 0) return s;
    s.device = st.st_dev, s.inode = st.st_ino, s.size = st.st_size;
    s.mtimeSec = st.st_mtim.tv_sec, s.mtimeNsec = st.st_mtim.tv_nsec;
    return s;
}

bool SameRules(const std::vector<settings::RewriteRule>& a,
               const std::vector<settings::RewriteRule>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.before == y.before && x.after == y.after;
    });
}

// The identity of a mapping: while a mapping lives (and the session keeps replaced ones
// alive a while) no other mapping has its address.
struct MappingKey {
    uint64_t id = 0;
    bool operator==(const MappingKey&) const = default;
};

MappingKey KeyOf(const dictionary::MappedFile& file) {
    return {file.Id()};
}

// What one dictionary kind's files give, kept while the files and the rules that shaped it
// stay the same: each search still sees the dictionary as it is now. The city index is
// compared with the disk (a build replaces it with every record file); the record file's
// mapping, which the session checks against the disk, by its identity.
struct KindCache {
    FileStamp index;
    MappingKey records;
    std::vector<settings::RewriteRule> cityRules, townRules;
    std::vector<SjisString> blockWords;
    std::vector<SjisString> rewrittenCities;  // per city index entry
    std::unordered_map<std::string, std::vector<size_t>> queries;
    std::unordered_map<size_t, std::unique_ptr<CityTowns>> cities;

    bool Current(const FileStamp& i, const MappingKey& r, const RuleSet& s) const {
        return i == index && r == records && SameRules(s.cityRewriteRules, cityRules) &&
               SameRules(s.townRewriteRules, townRules) && s.blockWords == blockWords;
    }
    void Reset(const FileStamp& i, const MappingKey& r, const RuleSet& s) {
        *this = KindCache{};
        index = i, records = r;
        cityRules = s.cityRewriteRules, townRules = s.townRewriteRules, blockWords = s.blockWords;
    }
};

thread_local KindCache generalCache, businessCache;

[[noreturn]] void MissingFile(const std::string& path) {
    throw dictionary::LookupError(J("辞書ファイルが見つかりません: ") +
                                  text::Utf8ToSjis(path, text::Unmappable::Substitute));
}

SjisString JoinedChunks(const dictionary::MappedFile& records, size_t n, int count, size_t offset,
                        size_t width) {
    SjisString joined;
    for (int k = 0; k < count; ++k) {
        const char* r = records.Entry(n + k, GeneralRecord::kSize);
        if (!r) break;
        joined += text::TrimBlanks(std::string_view(r + offset, strnlen(r + offset, width)));
    }
    return joined;
}

// The entries of the city that an index entry starts, cut into items.
std::unique_ptr<CityTowns> CollectCityTowns(const RuleSet& rules, DictionaryKind kind,
                                            const CityIndexEntry& entry,
                                            const dictionary::MappedFile& records) {
    auto city = std::make_unique<CityTowns>();
    city->kind = kind;
    city->prefecture = GetText(entry.prefecture, 8);
    city->city = GetText(entry.city, 22);
    city->catchAllCode = SjisString(entry.catchAllCode, 8);
    city->banchiFollowsCode = Trim(GetText(entry.banchiFollowsCode, 8));
    bool general = kind == DictionaryKind::General;
    size_t size = general ? GeneralRecord::kSize : BusinessRecord::kSize;
    for (size_t n = entry.recordNumber > 0 ? entry.recordNumber : 1;;) {
        const char* r = records.Entry(n, size);
        if (!r || std::memcmp(r + GeneralRecord::kCity, entry.city, 22) != 0) break;
        SjisString code = Trim(GetText(r, 8));
        if (general) {
            int count =
                std::max(1, static_cast<int>(dictionary::GetInt32(r + GeneralRecord::kChunkCount)));
            SjisString town = JoinedChunks(records, n, count, GeneralRecord::kTownChunk, 20);
            SjisString reading = JoinedChunks(records, n, count, GeneralRecord::kReadingChunk, 30);
            city->cityReading = GetText(r + GeneralRecord::kCityReading, 40);
            for (auto& part : SplitTownField(town, reading, kind)) {
                TownItem item;
                item.part = std::move(part);
                item.code = code;
                city->items.push_back(std::move(item));
            }
            n += count;
        } else {
            SjisString town = Trim(GetText(r + BusinessRecord::kTownBlock, 100));
            for (auto& part : SplitTownField(town, town, kind)) {
                TownItem item;
                item.part = std::move(part);
                item.code = code;
                item.businessName = GetText(r + BusinessRecord::kName, 150);
                item.businessReading = GetText(r + BusinessRecord::kNameReading, 120);
                item.businessWithoutNote = WithoutNote(town);
                city->items.push_back(std::move(item));
            }
            n += 1;
        }
    }
    PrepareTownItems(rules, *city);
    return city;
}

// The city index entries whose rewritten city contains city (and whose prefecture
// contains prefecture, when given).
const std::vector<size_t>& MatchingCities(KindCache& cache, const RuleSet& rules,
                                          const dictionary::MappedFile& index,
                                          std::string_view prefecture, const SjisString& city) {
    size_t count = index.EntryCount(CityIndexEntry::kSize);
    if (cache.rewrittenCities.size() != count) {
        cache.rewrittenCities.clear();
        for (size_t n = 1; n <= count; ++n)
            cache.rewrittenCities.push_back(ApplyRewriteRules(
                GetText(index.Entry(n, CityIndexEntry::kSize) + 8, 22), RewriteMode::City, rules));
    }
    std::string key = std::string(prefecture) + '\0' + city;
    auto found = cache.queries.find(key);
    if (found != cache.queries.end()) return found->second;
    if (cache.queries.size() > 20000) cache.queries.clear();
    std::vector<size_t> matches;
    for (size_t n = 1; n <= count; ++n) {
        const char* e = index.Entry(n, CityIndexEntry::kSize);
        if (!prefecture.empty() && !dictionary::FieldContains(prefecture, e, 8)) continue;
        const SjisString& rewritten = cache.rewrittenCities[n - 1];
        if (dictionary::FieldContains(city, rewritten.c_str(),
                                      std::min<size_t>(22, rewritten.size())))
            matches.push_back(n);
    }
    return cache.queries.emplace(std::move(key), std::move(matches)).first->second;
}

void SearchKind(Session& session, const RuleSet& rules, DictionaryKind kind,
                std::string_view prefecture, const SjisString& city, std::string_view remainder,
                int& number, std::vector<ExplainedRow>& rows) {
    bool general = kind == DictionaryKind::General;
    const char* indexName = general ? dictionary::files::kIdxCity : dictionary::files::kIdxCityJ;
    const char* recordName = general ? dictionary::files::kAddress : dictionary::files::kAddressJ;
    // The stamp is taken before the files are opened: a file replaced in between is seen
    // as changed at the next search at the latest.
    FileStamp indexStamp = StampOf(session.Path(indexName));
    const auto& index = session.files->Open(session.folder, indexName);
    const auto& records = session.files->Open(session.folder, recordName);
    if (index.Missing()) MissingFile(session.Path(indexName));
    if (records.Missing()) MissingFile(session.Path(recordName));
    KindCache& cache = general ? generalCache : businessCache;
    if (!cache.Current(indexStamp, KeyOf(records), rules))
        cache.Reset(indexStamp, KeyOf(records), rules);
    if (city.empty()) return;  // an empty city matches no entry
    // The written city is contained in several index entries: the runs of a city whose
    // entries are interrupted by another city's, and other cities (秋田市 is contained in
    // 北秋田市). A not-listed row is written only when none of them found an entry, and
    // once for each city and catch-all code.
    struct CityRun {
        const CityTowns* towns;
        std::vector<ExplainedRow> rows;
        bool notListed;
        long best = 0;
    };
    std::vector<CityRun> runs;
    // A city written without its ward (浜松市) stands for its wards, not for other cities that
    // contain its name (大阪市 is contained in 東大阪市).
    static const SjisString &shi = J("市"), &ku = J("区");
    std::vector<size_t> matches = MatchingCities(cache, rules, index, prefecture, city);
    auto isWard = [&](size_t n) {
        const SjisString& c = cache.rewrittenCities[n - 1];
        return c.size() > city.size() && StartsWith(c, city) && EndsWith(c, ku);
    };
    bool wards = EndsWith(city, shi) && std::any_of(matches.begin(), matches.end(), isWard);
    if (wards) std::erase_if(matches, [&](size_t n) { return !isWard(n); });
    for (size_t n : matches) {
        auto& towns = cache.cities[n];
        if (!towns) {
            CityIndexEntry entry = CityIndexEntry::Decode(index.Entry(n, CityIndexEntry::kSize));
            towns = CollectCityTowns(rules, kind, entry, records);
        }
        CityRun run{towns.get(), {}, false};
        run.notListed = MatchTowns(rules, *towns, remainder, number, run.rows, &run.best);
        runs.push_back(std::move(run));
    }
    // Searched in every ward: the wards whose entries fit best answer (梅田１丁目 is 北区's
    // 梅田, not 此花区's 梅町 with the 町 left out), and the city's not-listed row comes once.
    if (wards) {
        long top = 0;
        for (const auto& r : runs) top = std::max(top, r.best);
        std::erase_if(runs, [&](const CityRun& r) { return !r.notListed && r.best < top; });
    }
    bool answered =
        std::any_of(runs.begin(), runs.end(), [](const CityRun& r) { return !r.notListed; });
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].notListed) {
            const CityTowns& c = *runs[i].towns;
            auto same = [&](const CityRun& r) {
                return r.notListed && r.towns->prefecture == c.prefecture &&
                       (wards || r.towns->city == c.city);
            };
            bool blank = text::TrimBlanks(c.catchAllCode).empty();
            // Once per catch-all code; a run without one gives way to a run that has one.
            bool repeated =
                std::any_of(runs.begin(), runs.begin() + i,
                            [&](const CityRun& r) {
                                return same(r) && r.towns->catchAllCode == c.catchAllCode;
                            }) ||
                (blank && std::any_of(runs.begin(), runs.end(), [&](const CityRun& r) {
                     return same(r) && !text::TrimBlanks(r.towns->catchAllCode).empty();
                 }));
            if (answered || repeated) continue;
        }
        for (auto& row : runs[i].rows) rows.push_back(std::move(row));
    }
}

}  // namespace

std::vector<ExplainedRow> ExplainedWholeAddressRows(Session& session, const RuleSet& rules,
                                                    std::string_view prefecture,
                                                    std::string_view city,
                                                    std::string_view remainder,
                                                    DictionarySelection selection) {
    std::vector<ExplainedRow> rows;
    SjisString rewrittenCity = ApplyRewriteRules(city, RewriteMode::City, rules);
    if (prefecture.empty() && rewrittenCity.empty()) return rows;
    int number = 0;
    if (selection != DictionarySelection::Business)
        SearchKind(session, rules, DictionaryKind::General, prefecture, rewrittenCity, remainder,
                   number, rows);
    if (selection != DictionarySelection::General)
        SearchKind(session, rules, DictionaryKind::Business, prefecture, rewrittenCity, remainder,
                   number, rows);
    // Rows are numbered in their final order: rows left out above leave no gaps.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].row.replace(0, 7, RowNumber(rows[i].row[0], static_cast<int>(i) + 1));
    return rows;
}

std::vector<SjisString> WholeAddressRows(Session& session, const RuleSet& rules,
                                         std::string_view prefecture, std::string_view city,
                                         std::string_view remainder,
                                         DictionarySelection selection) {
    std::vector<SjisString> rows;
    for (auto& r :
         ExplainedWholeAddressRows(session, rules, prefecture, city, remainder, selection))
        rows.push_back(std::move(r.row));
    return rows;
}

dictionary::SearchResult WholeAddressSearch(Session& session, const RuleSet& rules,
                                            std::string_view prefecture, std::string_view city,
                                            std::string_view remainder,
                                            DictionarySelection selection) {
    dictionary::ResultFileWriter writer(session.folder);
    for (auto& row : WholeAddressRows(session, rules, prefecture, city, remainder, selection))
        writer.Add(std::move(row));
    return writer.Finish();
}

}  // namespace zelmora::address
