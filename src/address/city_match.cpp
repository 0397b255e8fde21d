#include "address/city_match.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "address/compared_forms.h"
#include "address/notation_words.h"
#include "address/rewrite_rules.h"
#include "text/encoding.h"
#include "text/numeric.h"
#include "text/sjis.h"
#include "text/widths.h"

namespace zelmora::address {

using text::J;

// ---------------------------------------------------------------- rows

SjisString RowNumber(char kind, int number) {
    // Every row of every answer is numbered: formatted by hand, not through printf.
    if (number < 0 || number > 999999) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%c%06d", kind, number);
        return buffer;
    }
    SjisString out = {kind, '0', '0', '0', '0', '0', '0'};
    for (size_t at = out.size(); number > 0; number /= 10) out[--at] = char('0' + number % 10);
    return out;
}

namespace {

// The fields joined by tabs, built in one piece.
SjisString Row(std::initializer_list<std::string_view> fields) {
    size_t size = fields.size();
    for (std::string_view f : fields) size += f.size();
    SjisString row;
    row.reserve(size);
    for (std::string_view f : fields) {
        if (!row.empty()) row += '\t';
        row += f;
    }
    return row;
}

constexpr const char* kNumberAfterCity = "block number right after the city";

// Leaves out the block numbers that the written text out has between the beginning it
// shares with the entry's name b and the rest of that name; true when it did.
bool LeaveOutBlocks(SjisString& out, const SjisString& b) {
    auto blockChar = [](char c) { return (c >= '0' && c <= '9') || c == '-'; };
    // The longest beginning the written text shares with the name, whole characters.
    size_t common = 0;
    for (size_t i = 0; i < b.size() && i < out.size();) {
        size_t len = text::IsLeadByte(b[i]) && i + 1 < b.size() ? 2 : 1;
        if (i + len > out.size() || out[i] != b[i] || (len == 2 && out[i + 1] != b[i + 1])) break;
        common = i += len;
    }
    if (common == 0 || b.size() - common < 3) return false;
    size_t end = common;
    while (end < out.size() && blockChar(out[end])) ++end;
    bool digit = false;
    for (size_t i = common; i < end; ++i) digit = digit || (out[i] >= '0' && out[i] <= '9');
    if (!digit || out.compare(end, b.size() - common, b, common) != 0) return false;
    out.erase(common, end - common);
    return true;
}

}  // namespace

SjisString ItemRow(const CityTowns& city, const TownItem& item, const SjisString& expression,
                   int number) {
    const TownPart& p = item.part;
    if (city.kind == DictionaryKind::Business) {
        SjisString name = item.business->name;
        if (const SjisString& reading = item.business->reading; !reading.empty())
            name.append("(").append(reading).append(")");
        return Row({RowNumber('1', number), item.code.View(), city.prefecture, city.city,
                    text::TrimmedBlanks(p.base), name, "", "",
                    text::TrimmedBlanks(p.readingBase + p.readingGroup)});
    }
    static const SjisString &open = J("（"), &close = J("）");
    SjisString town, reading;
    std::string_view shownTown = p.base, shownReading = p.readingBase;
    if (!expression.empty()) shownTown = town = p.base + open + expression + close;
    if (!p.readingGroup.empty())
        shownReading = reading = p.readingBase + open + p.readingGroup + close;
    return Row({RowNumber('0', number), item.code.View(), city.prefecture, city.city,
                text::TrimmedBlanks(shownTown), "", text::TrimmedBlanks(city.cityReading),
                text::TrimmedBlanks(shownReading)});
}

SjisString NotListedRow(const CityTowns& city, int number) {
    static const SjisString &town = J("（掲載なし）"), &reading = J("(ｹｲｻｲﾅｼ)");
    return Row({RowNumber('0', number), city.catchAllCode, city.prefecture, city.city, town, "",
                text::TrimmedBlanks(city.cityReading), reading});
}

// ---------------------------------------------------------------- the attempts in order

const std::vector<CityMatch::Step>& CityMatch::Steps() {
    static const std::vector<Step> steps = {
        {"the village is one area (ichien)", &CityMatch::OneArea},
        {kNumberAfterCity, &CityMatch::NumberAfterCity},
        {"street directions before the town name, listed in the entry",
         &CityMatch::ListedStreetDirections},
        {"street directions before the town name", &CityMatch::StreetDirectionsFirst},
        {"as written", &CityMatch::AsWritten},
        {"PO box", &CityMatch::PoBox},
        {"building and floor after the block numbers", &CityMatch::BuildingAndFloor},
        {"building written with another length of name (town written once, or a place name "
         "before it)",
         &CityMatch::BuildingOtherLength},
        {"folded", &CityMatch::Folded},
        {"aza written before the town name, read as part of no town", &CityMatch::AzaBeforeTown},
        {"renamed town: ku, mura or machi between its pieces", &CityMatch::RenamedTown},
        {"as written, though weak", &CityMatch::WeakAsWritten},
        {"business town and block as written (note in brackets, hyphens, floors)",
         &CityMatch::BusinessAsWritten},
        {"kanji numerals read as numbers", &CityMatch::KanjiNumberAfterCity},
        {"not listed: the city's catch-all code", &CityMatch::NotListed},
    };
    return steps;
}

bool CityMatch::Run() {
    if (city_.items.empty()) return false;
    for (const Step& step : Steps()) {
        Outcome outcome = (this->*step.run)(step);
        if (outcome != Outcome::Next) return outcome == Outcome::NotListed;
    }
    return false;
}

void CityMatch::Write(const Candidate& c, int& number, std::vector<ExplainedRow>& rows,
                      std::string why) const {
    for (const auto& form : forms_) why += "; " + form;
    rows.push_back({ItemRow(city_, city_.items[c.item], c.expression, ++number), why});
}

// A village that is one area answers for any address in it.
CityMatch::Outcome CityMatch::OneArea(const Step& step) {
    if (!city_.oneArea) return Outcome::Next;
    const TownItem& first = city_.items[0];
    Write({0, 0, 0, 0, first.part.expression}, step.name);
    return Outcome::Answered;
}

// The block number follows the city name directly.
CityMatch::Outcome CityMatch::NumberAfterCity(const Step& step) {
    if (r_.empty()) return Outcome::Next;
    size_t first = text::IsLeadByte(r_[0]) && r_.size() > 1 ? 2 : 1;
    if (!text::IsNumeric(text::FullToHalf(r_.substr(0, first))) ||
        city_.banchiFollowsCode.empty() || NumberedTownName(r_))
        return Outcome::Next;
    return WriteFollowsCodeRow(step.name);
}

// The row of the entry that stands for block numbers right after the city, when the city
// has one.
CityMatch::Outcome CityMatch::WriteFollowsCodeRow(const char* why) {
    const auto& items = city_.items;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].code == city_.banchiFollowsCode) {
            Write({i, 0, 0, 0, items[i].part.expression}, why);
            return Outcome::Answered;
        }
    return Outcome::Next;
}

// Whether the written text begins with a town name that the data writes in kanji numerals
// (下田市 has the towns 一丁目 … 六丁目 and block numbers after the city name).
bool CityMatch::NumberedTownName(std::string_view r) const {
    if (!city_.foldedBases) return false;
    // Compared before the block words are rewritten: 一丁目 is not １番地.
    SjisString t = text::FullToHalf(FoldWrittenForms(r));
    return std::any_of(city_.items.begin(), city_.items.end(), [&](const TownItem& item) {
        if (!item.folded || item.part.base.empty()) return false;
        SjisString name = text::FullToHalf(FoldWrittenForms(item.part.base));
        return std::isdigit(static_cast<unsigned char>(name[0])) && StartsWith(t, name);
    });
}

// Kyoto: the street directions stand before the town name (御幸町通押小路西入亀屋町); the data
// lists them in the brackets after it. The entries whose listed directions and name begin
// the written text answer (the longest such beginning wins).
CityMatch::Outcome CityMatch::ListedStreetDirections(const Step& step) {
    if (city_.kind != DictionaryKind::General || !city_.streetDirections ||
        !HasStreetDirections(r_))
        return Outcome::Next;
    SjisString written = NormalDirections(r_);
    std::vector<Candidate> listed;
    size_t top = 0;
    for (size_t i = 0; i < city_.items.size(); ++i) {
        const TownItem& item = city_.items[i];
        if (!item.street || item.street->normalBase.empty()) continue;
        const SjisString& base = item.street->normalBase;
        for (const auto& d : item.street->directions) {
            size_t length = d.size() + base.size();
            if (length < top || !StartsWith(written, d) ||
                !StartsWith(std::string_view(written).substr(d.size()), base))
                continue;
            if (length > top) listed.clear(), top = length;
            listed.push_back(
                {i, static_cast<int>(length), 0, static_cast<int>(length), item.part.expression});
            break;
        }
    }
    for (const auto& c : listed) {
        Write(c, step.name);
        best = std::max(best, Fit(c.consumed, true, c.consumed));
    }
    return listed.empty() ? Outcome::Next : Outcome::Answered;
}

// The same with directions that no entry lists: every entry of the town name after them.
CityMatch::Outcome CityMatch::StreetDirectionsFirst(const Step&) {
    if (city_.kind != DictionaryKind::General || !city_.streetDirections ||
        !HasStreetDirections(r_))
        return Outcome::Next;
    StreetDirections d = SplitStreetDirections(r_);
    if (d.directions.empty()) return Outcome::Next;
    SjisString t = ApplyRewriteRules(FoldWrittenForms(d.rest), RewriteMode::TownAndBlocks, rules_);
    Collect(t);
    std::erase_if(candidates_,
                  [&](const Candidate& c) { return city_.items[c.item].plain.rewritten.empty(); });
    if (candidates_.empty()) return Outcome::Next;
    DropAdjustedCandidates();
    int top = 0;
    for (const auto& c : candidates_) top = std::max(top, c.consumed);
    std::erase_if(candidates_, [&](const Candidate& c) { return c.consumed < top; });
    SjisString written = NormalDirections(d.directions);
    std::vector<Candidate> listed;
    for (const auto& c : candidates_) {
        const auto& street = city_.items[c.item].street;
        if (street && std::find(street->directions.begin(), street->directions.end(), written) !=
                          street->directions.end())
            listed.push_back(c);
    }
    WriteListed(listed, candidates_);
    return Outcome::Answered;
}

void CityMatch::WriteListed(const std::vector<Candidate>& listed,
                            const std::vector<Candidate>& all) {
    for (const auto& c : all) best = std::max(best, Fit(c.consumed, true, c.consumed));
    if (!listed.empty()) {
        for (const auto& c : listed)
            Write(c, "street directions before the town name, listed in the entry");
    } else {
        for (const auto& c : all)
            Write(c, "street directions before the town name, not listed: every entry of the town");
    }
}

// As written first. A plain answer that is only weak entries (次のビルを除く, その他), names
// with their 町 left out, or that leaves part of the written text unaccounted for (駒場南
// for 駒場南一条通) is kept while the other comparisons try; it gives way when one of them
// fits better.
CityMatch::Outcome CityMatch::AsWritten(const Step&) {
    plainNumber_ = number_;
    plainT_ = ApplyRewriteRules(r_, RewriteMode::TownAndBlocks, rules_);
    answered_ = Attempt(plainT_, plainNumber_, plain_);
    plainConsumed_ = 0;
    for (const auto& c : candidates_) plainConsumed_ = std::max(plainConsumed_, c.consumed);
    // The longest town name that begins the text, unless a written 大字 was skipped.
    plainTown_ = forms_.empty() ? collectedTop_ : std::string_view::npos;
    bool weak = answered_ && !candidates_.empty() &&
                (!coveredAll_ ||
                 std::all_of(candidates_.begin(), candidates_.end(), [&](const Candidate& c) {
                     return c.adjustment != 0 || c.anyNumber ||
                            IsWeakWord(city_.items[c.item].part.expression);
                 }));
    if (answered_ && !weak) return TakeAsWritten();
    plainBest_ = best;
    return Outcome::Next;
}

// A PO box written after a business address (as the data writes it but for brackets,
// blanks, 第 and the digits' width), or after the post office alone, or with the box number
// alone after the address: the businesses of that box. A written box that no business at
// that address has answers nothing: the street address's other businesses are not it.
CityMatch::Outcome CityMatch::PoBox(const Step&) {
    if (city_.kind == DictionaryKind::General || answered_) return Outcome::Next;
    PoBoxNote box = SplitPoBoxNote(r_);
    if (box.numbers.empty()) return Outcome::Next;
    SjisString t = BusinessForm(ApplyRewriteRules(box.before, RewriteMode::TownAndBlocks, rules_));
    if (t.empty()) return Outcome::Answered;
    std::vector<size_t> otherOffice;
    const size_t before = rows_.size();
    for (size_t i = 0; i < city_.items.size(); ++i) {
        const TownItem& item = city_.items[i];
        if (!item.business || item.business->boxNumbers.empty()) continue;
        const auto& numbers = item.business->boxNumbers;
        bool all = std::all_of(box.numbers.begin(), box.numbers.end(), [&](const SjisString& n) {
            return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
        });
        if (!all) continue;
        if (const char* why = PoBoxReason(*item.business, t))
            Write({i, 0, 0, 0, item.part.expression}, why);
        else if (OtherPostOffice(*item.business, t))
            otherOffice.push_back(i);
    }
    // A post office renamed since (日本橋郵便局 for にほんばし蔵前郵便局): at one street address
    // the box number tells the business, the office's name is only a hint.
    if (rows_.size() == before)
        for (size_t i : otherOffice)
            Write({i, 0, 0, 0, city_.items[i].part.expression},
                  "PO box number at the address, post office written by another name");
    return Outcome::Answered;
}

// Whether t is the business's street address followed by the name of a post office (no
// block numbers) other than the one the data writes.
bool CityMatch::OtherPostOffice(const TownItem::Business& item, std::string_view t) {
    static const SjisString& office = J("郵便局");
    const SjisString& street = item.form;
    if (street.empty() || !StartsWith(t, street) || !EndsWithChars(item.boxOffice, office))
        return false;
    std::string_view written = t.substr(street.size());
    if (!written.empty() && written[0] == '-') written.remove_prefix(1);  // 番地 before it
    return written.size() > office.size() && EndsWithChars(written, office) &&
           std::none_of(written.begin(), written.end(),
                        [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

// The post office may be written in part (without the building before it in the data's
// note) or not at all.
const char* CityMatch::PoBoxReason(const TownItem::Business& item, const SjisString& t) const {
    const SjisString& street = item.form;
    bool office = StartsWith(t, street) && EndsWithChars(item.boxOffice, t.substr(street.size()));
    if (t == item.boxWithOffice || (office && t.size() > street.size()))
        return "PO box after the address, as written";
    if (office) return "PO box number after the address";
    if (EndsWithChars(item.boxOffice, t)) return "PO box of the post office, address left out";
    return nullptr;
}

// A second comparison (forms_ says which) answers when nothing answered as written, or
// when it accounts for more of the text.
bool CityMatch::AnsweredAgain(const SjisString& t) {
    std::vector<ExplainedRow> again;
    int againNumber = number_;
    best = 0;
    if (Attempt(t, againNumber, again) && (!answered_ || best > plainBest_)) {
        number_ = againNumber;
        for (auto& row : again) rows_.push_back(std::move(row));
        return true;
    }
    forms_.clear();
    best = plainBest_;
    return false;
}

// A building and floor after the block numbers.
CityMatch::Outcome CityMatch::BuildingAndFloor(const Step& step) {
    SjisString building = BuildingForm(plainT_);
    if (building.empty()) return Outcome::Next;
    forms_ = {step.name};
    return AnsweredAgain(building) ? Outcome::Answered : Outcome::Next;
}

// A floor written 38F, ３８Ｆ (Ｆ is F in half width) as 38階; t is rewritten.
SjisString CityMatch::FloorsAsKai(std::string_view t) {
    static const SjisString& floor = J("階");
    SjisString out;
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
    return out;
}

// Where the floor written at the end of t may begin (20階, 地下1階, B1, B1階), earliest
// first: a number before 階 may also end the building's name (サンシャイン60 + 1階), and a B
// before it may too (クイーンズタワーB + 1階). Empty when t does not end in a floor.
std::vector<size_t> CityMatch::FloorStarts(std::string_view t) {
    static const SjisString &floor = J("階"), &below = J("地下");
    size_t end = EndsWithChars(t, floor) ? t.size() - floor.size() : t.size();
    size_t at = end;
    // ASCII digits are never the second byte of a double-byte character.
    while (at > 0 && t[at - 1] >= '0' && t[at - 1] <= '9') --at;
    if (at == end) return {};
    std::vector<size_t> starts;
    std::string_view before = t.substr(0, at);
    if (EndsWithChars(before, "B") || EndsWithChars(before, "b"))
        starts.push_back(at - 1);
    else if (end == t.size())
        return {};
    else if (EndsWithChars(before, below))
        starts.push_back(at - below.size());
    if (end < t.size())
        for (size_t k = at; k < end; ++k) starts.push_back(k);
    return starts;
}

// A building written with another length of name than the data's. Its name begins with the
// town's, or with the town's end, and people write that once (渋谷スクランブルスクエア２０階 for
// 渋谷 + 渋谷スクランブルスクエア（２０階）); or a place name stands before it. The town's
// building whose listed name ends the written building text, or starts it where the town
// is written once, answers with the floor; the longest such name wins.
CityMatch::Outcome CityMatch::BuildingOtherLength(const Step& step) {
    if (city_.kind != DictionaryKind::General) return Outcome::Next;
    // Only a text that ends in a floor (20階, 20F, B1).
    if (plainT_.empty() ||
        (plainT_.back() != 'F' && plainT_.back() != 'f' && FloorStarts(plainT_).empty()))
        return Outcome::Next;
    SjisString u = FloorsAsKai(plainT_);
    std::vector<size_t> floors = FloorStarts(u);
    if (floors.empty()) return Outcome::Next;
    size_t top = LongestTownName(std::string_view(u).substr(0, floors.front()));
    if (top == 0 || top >= floors.front()) return Outcome::Next;
    const std::string_view town = std::string_view(u).substr(0, top);
    size_t at = top;
    while (at < floors.front() && ((u[at] >= '0' && u[at] <= '9') || u[at] == '-')) ++at;
    static const SjisString& floor = J("階");
    const SjisString* name = nullptr;
    size_t floorAt = 0;
    uint16_t first = FirstCharacter(town);
    for (size_t i = 0; i < city_.items.size(); ++i) {
        const TownItem& item = city_.items[i];
        const SjisString& base = item.plain.rewritten;
        if ((city_.firstRewritten[i] != 0 && city_.firstRewritten[i] != first) ||
            base.size() <= top || !StartsWith(base, town) ||
            (name != nullptr && base.size() <= name->size()) ||
            text::FindAtCharStart(item.part.expression, floor) == std::string::npos)
            continue;
        std::string_view listed = std::string_view(base).substr(top);
        for (size_t f : floors)
            if (BuildingFits(town, listed, std::string_view(u).substr(at, f - at))) {
                name = &base, floorAt = f;
                break;
            }
    }
    if (name == nullptr) return Outcome::Next;
    forms_ = {step.name};
    Trial trial = TryAgain(*name + u.substr(floorAt));
    forms_.clear();
    return trial.answered ? Take(trial) : Outcome::Next;
}

// Whether the written building text fits the listed building name: the listed name ends it
// after a place name (no block numbers), or starts the text where the end of the town's
// name (two characters at least, or the whole name) is written once for both.
bool CityMatch::BuildingFits(std::string_view town, std::string_view listed,
                             std::string_view written) {
    if (written.empty()) return false;
    if (written.size() > listed.size() && EndsWithChars(written, listed)) {
        std::string_view place = written.substr(0, written.size() - listed.size());
        return std::none_of(place.begin(), place.end(),
                            [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
    }
    size_t characters = 0;
    for (size_t i = town.size(); i > 0;) {
        // The town's end from its last character back, whole characters only.
        size_t start = 0;
        for (size_t k = 0; k < i; k += text::IsLeadByte(town[k]) && k + 1 < i ? 2 : 1) start = k;
        i = start;
        ++characters;
        std::string_view end = town.substr(i);
        if ((characters >= 2 || i == 0) && StartsWith(listed, end) &&
            listed.substr(end.size()) == written)
            return true;
    }
    return false;
}

// A building and floor written after the block numbers (六本木6-10-1六本木ﾋﾙｽﾞ森ﾀﾜｰ38階 for
// the entry 六本木六本木ヒルズ森タワー（３８階）): the block numbers between the town name and
// the building are left out, and a floor written 38F reads 38階. t is rewritten (half
// width, block words as "-"); "" when nothing changes.
SjisString CityMatch::BuildingForm(std::string_view t) const {
    // Both a floor (20F) and block numbers to leave out need a digit: most texts without
    // one are answered without reading the city's names.
    if (std::none_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) return {};
    SjisString out = FloorsAsKai(t);
    // Only a name that shares its first character with the text can share a beginning.
    uint16_t first = FirstCharacter(out);
    for (size_t i = 0; i < city_.items.size(); ++i) {
        uint16_t f = city_.firstRewritten[i];
        if ((f == 0 || f == first) && LeaveOutBlocks(out, city_.items[i].plain.rewritten)) break;
    }
    return out == t ? SjisString() : out;
}

// With kanji numerals, variant characters and small kana folded on both sides. Where that
// answers through a variant character, the written text with only its numerals and hyphens
// folded is compared with the names as the data spells them too, and answers unless the
// whole folding fits better: an entry spelled as written (文藝春秋ビル) is not joined by one
// that only folding reaches (文芸春秋ビル).
CityMatch::Outcome CityMatch::Folded(const Step&) {
    SjisString variants = FoldVariantCharacters(r_), numerals = FoldKanjiNumerals(variants),
               folded = FoldHyphens(numerals);
    folded_ = true;
    SjisString foldedT =
        folded == r_ ? plainT_ : ApplyRewriteRules(folded, RewriteMode::TownAndBlocks, rules_);
    // With the written text as it was, only an entry whose name folding changed can answer
    // differently.
    bool worth = folded != r_ || (city_.foldedBases && FoldedNameMatches(foldedT));
    folded_ = false;
    if (!worth) return Outcome::Next;
    forms_.clear();
    if (variants != r_) forms_.push_back("variant characters folded");
    if (numerals != variants) forms_.push_back("kanji numerals read as numbers");
    if (folded != numerals) forms_.push_back("hyphens written as ー or の");
    if (forms_.empty()) forms_.push_back("the entry's name folded");
    folded_ = true;
    Trial whole = TryAgain(foldedT);
    folded_ = false;
    forms_.clear();
    bool variant = variants != r_ ||
                   std::any_of(candidates_.begin(), candidates_.end(), [&](const Candidate& c) {
                       const SjisString& base = city_.items[c.item].part.base;
                       return FoldVariantCharacters(base) != base;
                   });
    if (SjisString s = FoldHyphens(FoldKanjiNumerals(r_)); whole.answered && variant && s != r_) {
        if (FoldKanjiNumerals(r_) != r_) forms_.push_back("kanji numerals read as numbers");
        if (s != FoldKanjiNumerals(r_)) forms_.push_back("hyphens written as ー or の");
        Trial spelled = TryAgain(ApplyRewriteRules(s, RewriteMode::TownAndBlocks, rules_));
        forms_.clear();
        if (spelled.answered && spelled.best >= whole.best) return Take(spelled);
    }
    if (whole.answered) return Take(whole);
    return Outcome::Next;
}

CityMatch::Trial CityMatch::TryAgain(const SjisString& t) {
    Trial trial;
    trial.number = number_;
    best = 0;
    trial.answered = Attempt(t, trial.number, trial.rows) && (!answered_ || best > plainBest_);
    trial.best = best;
    best = plainBest_;
    return trial;
}

CityMatch::Outcome CityMatch::Take(Trial& trial) {
    number_ = trial.number;
    for (auto& row : trial.rows) rows_.push_back(std::move(row));
    best = trial.best;
    return Outcome::Answered;
}

// 大字 or 字 written before a town name of the city, where the answer as written is only a
// short town that the word itself begins with (大 for 大字大白硲, as 大町 is not 大 with 町
// left out): the town after the word answers.
CityMatch::Outcome CityMatch::AzaBeforeTown(const Step& step) {
    if (city_.kind != DictionaryKind::General || !answered_) return Outcome::Next;
    for (const SjisString* aza : Aza()) {
        if (!StartsWith(plainT_, *aza)) continue;
        if (plainConsumed_ == 0 || static_cast<size_t>(plainConsumed_) >= aza->size())
            return Outcome::Next;
        // The written word counts as accounted for: 大字栄 is the town 栄, not 大.
        forms_ = {step.name};
        std::vector<ExplainedRow> again;
        int againNumber = number_;
        best = 0;
        if (Attempt(plainT_.substr(aza->size()), againNumber, again) && NamedCandidates()) {
            number_ = againNumber;
            for (auto& row : again) rows_.push_back(std::move(row));
            return Outcome::Answered;
        }
        forms_.clear();
        best = plainBest_;
        return Outcome::Next;
    }
    return Outcome::Next;
}

// A town renamed when its village or ward joined a city, written the old way (浜益区川下 for
// 浜益川下), or the other way round (二枚橋大通り for 二枚橋町大通り): where the longest town
// name leaves a name that fits none of its sub-areas, dropping the 区, 村 or 町 written at
// the join, or adding one there, gives a longer whole town name of the city.
CityMatch::Outcome CityMatch::RenamedTown(const Step& step) {
    if (city_.kind != DictionaryKind::General || (answered_ && coveredAll_)) return Outcome::Next;
    size_t top = LongestTownName(plainT_);
    if (top == 0 || top >= plainT_.size()) return Outcome::Next;
    auto name = [](std::string_view s) {
        if (s.empty()) return false;
        size_t first = text::IsLeadByte(s[0]) && s.size() > 1 ? 2 : 1;
        return !text::IsNumeric(text::FullToHalf(s.substr(0, first)));
    };
    const std::string_view town = std::string_view(plainT_).substr(0, top),
                           rest = std::string_view(plainT_).substr(top);
    static const SjisString* const words[] = {&J("区"), &J("村"), &J("町")};
    for (const SjisString* word : words) {
        bool dropped = StartsWith(rest, *word);
        std::string_view after = dropped ? rest.substr(word->size()) : rest;
        if (!name(after) || (!dropped && std::any_of(std::begin(words), std::end(words),
                                                     [&](auto w) { return StartsWith(rest, *w); })))
            continue;
        SjisString t = SjisString(town) + (dropped ? "" : *word) + SjisString(after);
        size_t past = top + (dropped ? 0 : word->size());
        if (!LongerTownBegins(t, past)) continue;
        forms_ = {std::string(step.name) + (dropped ? ", dropped" : ", added")};
        Trial trial = TryAgain(t);
        forms_.clear();
        // The answer is the longer town, not the shorter one again.
        if (trial.answered && std::any_of(candidates_.begin(), candidates_.end(), [&](auto& c) {
                return static_cast<size_t>(c.consumed) > past;
            }))
            return Take(trial);
        if (dropped) break;
    }
    return Outcome::Next;
}

// The length of the longest whole town name (not one with its 町 left out) that begins t,
// which begins the written text: known from the comparison as written.
size_t CityMatch::LongestTownName(std::string_view t) {
    if (plainTown_ != std::string_view::npos) return plainTown_;
    Collect(t);
    return collectedTop_;
}

// Whether a whole town name of the city that reaches past byte past of t begins t.
bool CityMatch::LongerTownBegins(std::string_view t, size_t past) const {
    uint16_t first = FirstCharacter(t);
    for (size_t i = 0; i < city_.items.size(); ++i) {
        if (city_.firstPlain[i] != 0 && city_.firstPlain[i] != first) continue;
        for (const auto& piece : city_.items[i].plain.pieces)
            if (!piece.range && piece.text.size() > past && StartsWith(t, piece.text)) return true;
    }
    return false;
}

// The answer as written, weak as it is, when nothing did better.
CityMatch::Outcome CityMatch::WeakAsWritten(const Step&) {
    return answered_ ? TakeAsWritten() : Outcome::Next;
}

CityMatch::Outcome CityMatch::TakeAsWritten() {
    number_ = plainNumber_;
    for (auto& row : plain_) rows_.push_back(std::move(row));
    return Outcome::Answered;
}

// A business address as people write it: without the PO-box note that the data adds in
// brackets, ー or の between numbers for the hyphen (９ー１８, １１の１), several floors as
// ２５・２６Ｆ for the data's ２５Ｆ・２６Ｆ. Every business at that address answers.
CityMatch::Outcome CityMatch::BusinessAsWritten(const Step& step) {
    if (city_.kind == DictionaryKind::General) return Outcome::Next;
    SjisString t =
        BusinessForm(ApplyRewriteRules(WithoutNote(r_), RewriteMode::TownAndBlocks, rules_));
    if (t.empty()) return Outcome::Answered;
    VisitItemsBeginning(city_.firstForm, city_.byFirstForm, FirstCharacter(t), false,
                        [&](size_t i) {
                            if (city_.items[i].business && city_.items[i].business->form == t)
                                Write({i, 0, 0, 0, city_.items[i].part.expression}, step.name);
                            return true;
                        });
    return Outcome::Answered;
}

// Whether an entry whose name folding changed begins the folded text t.
bool CityMatch::FoldedNameMatches(std::string_view t) {
    bool found = false;
    const auto& order = city_.foldedBases ? city_.byFirstFolded : city_.byFirstPlain;
    VisitItemsBeginning(city_.firstFolded, order, FirstCharacter(t), true, [&](size_t i) {
        found = city_.items[i].folded && MatchTownBase(t, city_.items[i]);
        return !found;
    });
    return found;
}

// The block number in kanji numerals right after the city (一番地), when no town name is
// written so.
CityMatch::Outcome CityMatch::KanjiNumberAfterCity(const Step& step) {
    if (city_.banchiFollowsCode.empty()) return Outcome::Next;
    SjisString k = FoldKanjiNumerals(r_.substr(0, std::min<size_t>(r_.size(), 40)));
    if (k.empty() || k[0] < '0' || k[0] > '9') return Outcome::Next;
    auto follows = [&](const TownItem& item) { return item.code == city_.banchiFollowsCode; };
    if (std::none_of(city_.items.begin(), city_.items.end(), follows)) return Outcome::Next;
    forms_ = {step.name};
    return WriteFollowsCodeRow(kNumberAfterCity);
}

CityMatch::Outcome CityMatch::NotListed(const Step& step) {
    rows_.push_back({NotListedRow(city_, ++number_), step.name});
    return Outcome::NotListed;
}

bool MatchTowns(const RuleSet& rules, const CityTowns& city, std::string_view remainder,
                int& number, std::vector<ExplainedRow>& rows, long* best) {
    CityMatch match(rules, city, remainder, number, rows);
    bool notListed = match.Run();
    if (best) *best = match.best;
    return notListed;
}

}  // namespace zelmora::address
