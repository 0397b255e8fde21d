#include "address/address_parts.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "address/dictionary_access.h"
#include "address/rewrite_rules.h"
#include "address/written_forms.h"
#include "dictionary/records.h"
#include "text/encoding.h"
#include "text/sjis.h"
#include "text/widths.h"

namespace zelmora::address {

using namespace dictionary;
using text::J;

namespace {

// A prefecture's name as the session's table holds it (each address reads them all).
std::string_view TableName(const Session& session, int i) {
    return FieldView(session.prefectures[i].name, 8);
}

// Byte position (0-based) of the first occurrence of pattern at a character start.
size_t FindAtCharacter(std::string_view text, std::string_view pattern) {
    size_t number = text::CharPos(pattern, text);
    if (number == 0) return std::string_view::npos;
    return text::CharCopy(text, 1, static_cast<long>(number) - 1).size();
}

}  // namespace

LeadingPrefectureResult LeadingPrefecture(const Session& session, std::string_view address) {
    RefreshDictionarySession(session);
    for (int i = 0; i < kMaxPrefectures && session.prefectures[i].name[0] != '\0'; ++i) {
        std::string_view name = TableName(session, i);
        if (!name.empty() && address.substr(0, name.size()) == name)
            return {true, std::string(name)};
    }
    return {};
}

namespace {

// City c found first at byte at of the rewritten address a, with the Tokyo-ward rule.
CityPosition CityAt(const std::string& a, const std::string& c, std::string_view prefecture,
                    size_t at) {
    // A Tokyo ward stands at the start or right after 東京都: 中央区 is not 札幌市中央区.
    static const std::string& ku = J("区");
    static const std::string& tokyo = J("東京都");
    bool ward = c.size() >= ku.size() && c.compare(c.size() - ku.size(), ku.size(), ku) == 0;
    if (ward && text::TrimBlanks(prefecture) == tokyo && at != 0 && a.compare(0, at, tokyo) != 0)
        return {};
    return {at + 1, c, text::TrimBlanks(prefecture)};
}

// CityInAddress on texts already rewritten and trimmed.
CityPosition CityInRewritten(const std::string& a, const std::string& c,
                             std::string_view prefecture) {
    if (c.empty()) return {};
    size_t at = FindAtCharacter(a, c);
    if (at == std::string::npos) return {};
    return CityAt(a, c, prefecture, at);
}

// Bytes of the character at byte i (a lead byte at the very end stands alone).
size_t CharLength(std::string_view text, size_t i) {
    return text::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// The character at byte i as one number.
uint32_t CharacterAt(std::string_view text, size_t i) {
    auto byte = [&](size_t k) {
        return static_cast<uint32_t>(static_cast<unsigned char>(text[k]));
    };
    return CharLength(text, i) == 2 ? byte(i) << 8 | byte(i + 1) : byte(i);
}

std::string Rewritten(const RuleSet& rules, std::string_view text) {
    return text::TrimBlanks(ApplyRewriteRules(text, RewriteMode::City, rules));
}

// The rewritten city of every general city index entry, and the entries by the first
// character of that city.
struct CityTable {
    uint64_t mapping = 0;
    std::vector<settings::RewriteRule> rules;
    std::vector<std::string> cities;        // of entry n at n - 1
    std::vector<std::string> foldedCities;  // the same with variant characters folded
    std::unordered_map<uint32_t, std::vector<int32_t>>
        byFirstCharacter;                       // entry numbers, ascending
    std::vector<int32_t> brokenFirstCharacter;  // a lone lead byte: tried at every character
    std::vector<PrefectureRun> prefectureRuns;
};

// The city table, kept while the index mapping and the city rules stay the same (the
// session re-checks the mapping against the disk).
const CityTable& RewrittenCities(const RuleSet& rules, const MappedFile& index) {
    using Cache = CityTable;
    thread_local Cache cache;
    bool same = cache.mapping == index.Id() && cache.rules.size() == rules.cityRewriteRules.size();
    for (size_t i = 0; same && i < cache.rules.size(); ++i)
        same = cache.rules[i].before == rules.cityRewriteRules[i].before &&
               cache.rules[i].after == rules.cityRewriteRules[i].after;
    if (same) return cache;
    cache = Cache{index.Id(), rules.cityRewriteRules, {}, {}, {}, {}, PrefectureRuns(index)};
    for (int32_t n = 1; const char* e = index.Entry(n, CityIndexEntry::kSize); ++n) {
        std::string city = Rewritten(rules, FieldText(e + 8, 22));
        if (!city.empty()) {
            if (CharLength(city, 0) < 2 && text::IsLeadByte(static_cast<unsigned char>(city[0])))
                cache.brokenFirstCharacter.push_back(n);
            else
                cache.byFirstCharacter[CharacterAt(city, 0)].push_back(n);
        }
        cache.foldedCities.push_back(FoldVariantCharacters(city));
        cache.cities.push_back(std::move(city));
    }
    return cache;
}

// The last entry from first on whose prefecture begins with prefecture (any, when empty);
// first - 1 when there is none. The entries of a run share their prefecture.
int32_t LastOfRun(const CityTable& table, const MappedFile& index, int32_t first,
                  std::string_view prefecture) {
    const auto& runs = table.prefectureRuns;
    auto run = std::upper_bound(runs.begin(), runs.end(), first,
                                [](int32_t n, const PrefectureRun& r) { return n < r.first; });
    if (run == runs.begin() || first > std::prev(run)->last) return first - 1;
    int32_t last = first - 1;
    for (--run; run != runs.end(); ++run) {
        if (!prefecture.empty() &&
            !FieldBeginsWith(index.Entry(run->first, CityIndexEntry::kSize), 8, prefecture))
            break;
        last = run->last;
    }
    return last;
}

}  // namespace

CityPosition CityInAddress(const RuleSet& rules, std::string_view address, std::string_view city,
                           std::string_view prefecture) {
    return CityInRewritten(Rewritten(rules, address), Rewritten(rules, city), prefecture);
}

CityPosition LeadingCity(const Session& session, const RuleSet& rules, std::string_view address,
                         std::string_view prefecture) {
    int32_t start = 0;
    RefreshDictionarySession(session);
    if (!prefecture.empty()) {
        for (int i = 0; i < kMaxPrefectures && session.prefectures[i].name[0] != '\0'; ++i) {
            if (TableName(session, i).find(prefecture) != std::string::npos) {
                start = session.prefectures[i].generalStart;
                break;
            }
        }
    }
    const MappedFile& index = GeneralFile(session, files::kIdxCity);
    const CityTable& table = RewrittenCities(rules, index);
    const std::string a = Rewritten(rules, address);
    // Entries first..last are asked, in order; the first whose city stands in the address
    // answers. With a prefecture they end at the first entry of another prefecture.
    const int32_t first = start == 0 ? 1 : start;
    const int32_t last = LastOfRun(table, index, first, prefecture);
    if (last < first) return {};
    // One walk over the address's characters finds where each city first stands: only the
    // cities that begin with the character at hand are compared there, so a long line costs
    // its length, not its length times the number of cities.
    std::vector<size_t> firstAt(static_cast<size_t>(last - first + 1), std::string::npos);
    auto tryCity = [&](int32_t n, size_t p) {
        if (n < first || n > last || firstAt[n - first] != std::string::npos) return;
        const std::string& c = table.cities[n - 1];
        if (a.size() - p >= c.size() && a.compare(p, c.size(), c) == 0) firstAt[n - first] = p;
    };
    for (size_t p = 0; p < a.size(); p += CharLength(a, p)) {
        auto bucket = table.byFirstCharacter.find(CharacterAt(a, p));
        if (bucket != table.byFirstCharacter.end())
            for (int32_t n : bucket->second) tryCity(n, p);
        for (int32_t n : table.brokenFirstCharacter) tryCity(n, p);
    }
    for (int32_t n = first; n <= last; ++n) {
        if (firstAt[n - first] == std::string::npos) continue;
        CityPosition found =
            CityAt(a, table.cities[n - 1], FieldText(index.Entry(n, CityIndexEntry::kSize), 8),
                   firstAt[n - first]);
        if (found.position != 0) return found;
    }
    return {};
}

namespace {

// 浜松市庄内町, 札幌市大通西５丁目, and the old ward 浜松市西区庄内町: the text begins with a
// city whose wards are in the index (浜松市中央区 …) but names no ward that is. The city is
// then the city without its ward, so the search looks in all its wards, and an unknown ward
// name after it (up to four characters and 区, no digits or kanji numerals) is skipped.
AddressHead DesignatedCityWithoutWard(const Session& session, const RuleSet& rules,
                                      std::string_view text, AddressHead head) {
    static const std::string &shi = J("市"), &ku = J("区");
    const MappedFile& index = GeneralFile(session, files::kIdxCity);
    if (text.empty()) return head;
    // Only the cities that begin with the text's first character can begin it.
    const CityTable& table = RewrittenCities(rules, index);
    auto bucket = table.byFirstCharacter.find(CharacterAt(text, 0));
    if (bucket == table.byFirstCharacter.end()) return head;
    for (int32_t n : bucket->second) {
        const char* e = index.Entry(n, CityIndexEntry::kSize);
        const std::string& c = table.cities[n - 1];
        if (c.size() < 3 * ku.size() || c.compare(c.size() - ku.size(), ku.size(), ku) != 0)
            continue;
        size_t at = FindAtCharacter(c, shi);
        if (at == std::string::npos || at + shi.size() >= c.size() - ku.size()) continue;
        std::string_view prefix(c.data(), at + shi.size());
        if (text.substr(0, prefix.size()) != prefix) continue;
        std::string prefecture = FieldText(CityIndexEntry::Decode(e).prefecture, 8);
        if (!head.prefecture.empty() && prefecture != head.prefecture) continue;
        head.prefecture = prefecture;
        head.city = std::string(prefix);
        std::string_view rest = text.substr(prefix.size());
        size_t characters = 0;
        for (size_t i = 0; i < rest.size() && characters < 5; ++characters) {
            size_t len = text::IsLeadByte(rest[i]) && i + 1 < rest.size() ? 2 : 1;
            // Digits and single-byte characters end the look: a ward has no number (岡山市南区
            // has the towns 北七区 and 西七区).
            static const std::string numerals = J("〇一二三四五六七八九十");
            if (len == 1 ||
                std::isdigit(
                    static_cast<unsigned char>(text::FullToHalf(rest.substr(i, len))[0])) ||
                text::FindAtCharStart(numerals, rest.substr(i, len)) != std::string::npos)
                break;
            if (characters > 0 && rest.compare(i, len, ku) == 0) {
                rest.remove_prefix(i + len);
                break;
            }
            i += len;
        }
        head.remainder = std::string(rest);
        head.wardLeftOut = true;
        return head;
    }
    return head;
}

}  // namespace

namespace {

std::string WithoutBlanks(std::string_view address) {
    std::string text;
    for (size_t i = 0; i < address.size();) {
        unsigned char c = address[i];
        size_t len = (text::IsLeadByte(c) && i + 1 < address.size()) ? 2 : 1;
        bool blank = c == ' ' || c == '\t' || (len == 2 && address.compare(i, 2, "\x81\x40") == 0);
        if (!blank) text.append(address.substr(i, len));
        i += len;
    }
    return text;
}

// Byte position in text after the first 市, 町, 村 or 区 from character number first on
// (the end of the city as written); npos when there is none.
size_t EndOfWrittenCity(std::string_view text, size_t first) {
    static const std::string* const marks[] = {&J("市"), &J("町"), &J("村"), &J("区")};
    size_t number = 1;
    for (size_t at = 0; at < text.size(); ++number) {
        size_t len = (text::IsLeadByte(text[at]) && at + 1 < text.size()) ? 2 : 1;
        std::string_view ch(text.data() + at, len);
        at += len;
        if (number < first) continue;
        for (const std::string* m : marks)
            if (ch == *m) return at;
    }
    return std::string_view::npos;
}

// The head of an address written with variant characters in its prefecture or city (桧山郡
// for the data's 檜山郡): the names of the prefecture table and the city index are compared
// folded, and the head gives them as the data spells them. Folding keeps every character's
// length, so the written text is cut where the folded one is.
AddressHead VariantHead(const Session& session, const RuleSet& rules, std::string_view text) {
    const std::string folded = FoldVariantCharacters(text);
    AddressHead head;
    for (int i = 0; i < kMaxPrefectures && session.prefectures[i].name[0] != '\0'; ++i) {
        std::string name(TableName(session, i));
        std::string foldedName = FoldVariantCharacters(name);
        if (!name.empty() && std::string_view(folded).substr(0, foldedName.size()) == foldedName) {
            head.prefecture = name;
            break;
        }
    }
    const size_t at = head.prefecture.size();
    const std::string rest = folded.substr(at);
    const MappedFile& index = GeneralFile(session, files::kIdxCity);
    const CityTable& table = RewrittenCities(rules, index);
    const std::string a = Rewritten(rules, rest);
    for (int32_t n = 1; const char* e = index.Entry(n, CityIndexEntry::kSize); ++n) {
        if (!head.prefecture.empty() && !FieldBeginsWith(e, 8, head.prefecture)) continue;
        const std::string& city = table.cities[n - 1];
        const std::string& c = table.foldedCities[n - 1];
        if (c.empty()) continue;
        size_t p = FindAtCharacter(a, c);
        if (p == std::string::npos) continue;
        CityPosition found = CityAt(a, c, FieldText(e, 8), p);
        if (found.position == 0) continue;
        head.prefecture = found.prefecture;
        head.city = city;
        size_t end = EndOfWrittenCity(rest, text::CharCount(c));
        head.remainder = std::string(text.substr(at + (end == std::string_view::npos ? 0 : end)));
        return head;
    }
    return {};
}

}  // namespace

AddressHead SplitAddressHead(const Session& session, const RuleSet& rules,
                             std::string_view address) {
    std::string text = WithoutBlanks(address);
    AddressHead head;
    auto pref = LeadingPrefecture(session, text);
    if (pref.found) {
        head.prefecture = pref.prefecture;
        text.erase(0, pref.prefecture.size());
    }
    CityPosition city = LeadingCity(session, rules, text, head.prefecture);
    head.remainder = text;
    if (city.position == 0) return head;
    head.prefecture = city.prefecture;
    head.city = city.city;
    // The remainder follows the first 市, 町, 村 or 区 from the city's last character on.
    if (size_t end = EndOfWrittenCity(text, text::CharCount(city.city));
        end != std::string_view::npos)
        head.remainder = text.substr(end);
    return head;
}

AddressHead SearchHead(const Session& session, const RuleSet& rules, std::string_view address) {
    AddressHead head = SplitAddressHead(session, rules, address);
    if (!head.city.empty()) return head;
    // A city found only through a variant character is named in full (札幌市手稻区), so it
    // comes before the ward-less search.
    AddressHead variant = VariantHead(session, rules, WithoutBlanks(address));
    if (!variant.city.empty()) {
        variant.variantCharacters = true;
        return variant;
    }
    AddressHead ward = DesignatedCityWithoutWard(session, rules, head.remainder, head);
    if (!ward.city.empty()) return ward;
    return head;
}

namespace {

// The record of the first city index entry whose city begins with city, searched from the
// prefecture's start when a prefecture is given; 0 = the start of the record file.
int32_t NamesStart(const Session& session, bool general, std::string_view prefecture,
                   std::string_view city) {
    int32_t from = 1;
    if (!prefecture.empty()) {
        int i = FindPrefecture(session, prefecture);
        int32_t start = i < 0 ? 0
                              : (general ? session.prefectures[i].generalStart
                                         : session.prefectures[i].businessStart);
        if (start != 0) from = start;
    }
    const MappedFile& index =
        general ? GeneralFile(session, files::kIdxCity) : BusinessFile(session, files::kIdxCityJ);
    for (int32_t n = from; const char* e = index.Entry(n, CityIndexEntry::kSize); ++n) {
        auto entry = CityIndexEntry::Decode(e);
        if (FieldBeginsWith(entry.city, 22, city)) return entry.recordNumber;
    }
    return 0;
}

enum class Step { Next, Hit, End };

// The prefecture, city and town tests on one record, moving state from 0 towards 3.
Step TestRecord(int& state, bool strict, const char* rec, std::string_view prefecture,
                std::string_view city, std::string_view town, const char* townField,
                size_t townWidth) {
    bool prefOk = FieldContains(prefecture, rec + GeneralRecord::kPrefecture, 8);
    if (state == 0) {
        if (prefOk)
            state = 1;
        else
            return strict ? Step::End : Step::Next;
    } else if (!prefOk) {
        return Step::End;
    }
    bool cityOk = FieldContains(city, rec + GeneralRecord::kCity, 22);
    if (state == 1) {
        if (cityOk)
            state = 2;
        else
            return strict ? Step::End : Step::Next;
    } else if (!cityOk) {
        return Step::End;
    }
    if (FieldContains(town, townField, townWidth)) {
        state = 3;
        return Step::Hit;
    }
    return strict ? Step::End : Step::Next;
}

std::string CodeOf(const char* rec) {
    return std::string(rec + GeneralRecord::kCode, 8);
}

SjisString LookupGeneral(Session& session, std::string_view prefecture, std::string_view city,
                         std::string_view town, bool next) {
    const MappedFile& records = GeneralFile(session, files::kAddress);
    int32_t start = next ? session.scanCursor + 1 : NamesStart(session, true, prefecture, city);
    int state = prefecture.empty() ? 1 : 0;
    for (int32_t n = start == 0 ? 1 : start;
         const char* rec = records.Entry(n, GeneralRecord::kSize); ++n) {
        session.scanCursor = n;
        Step step = TestRecord(state, next, rec, prefecture, city, town,
                               rec + GeneralRecord::kTownChunk, 20);
        if (step == Step::Hit) return CodeOf(rec);
        if (step == Step::End) break;
    }
    return {};
}

SjisString LookupBusiness(Session& session, std::string_view prefecture, std::string_view city,
                          std::string_view town, std::string_view name, bool resume, bool strict) {
    const MappedFile& records = BusinessFile(session, files::kAddressJ);
    int32_t start = resume ? session.scanCursor + 1
                           : (city.empty() ? 1 : NamesStart(session, false, prefecture, city));
    int state = prefecture.empty() ? 1 : 0;
    for (int32_t n = start == 0 ? 1 : start;
         const char* rec = records.Entry(n, BusinessRecord::kSize); ++n) {
        session.scanCursor = n;
        if (state == 3) state = 2;  // the town test is taken afresh on every record
        Step step = TestRecord(state, strict, rec, prefecture, city, town,
                               rec + BusinessRecord::kTownBlock, 100);
        if (step == Step::End) break;
        if (step == Step::Hit && FieldContains(name, rec + BusinessRecord::kName, 150))
            return CodeOf(rec);
    }
    return {};
}

}  // namespace

SjisString LookupByNames(Session& session, std::string_view prefecture, std::string_view city,
                         std::string_view town, std::string_view name, bool next) {
    if (!next) session.scanCursor = 0;
    bool resumeBusiness = next && session.scanKind == DictionaryKind::Business;
    if (name.empty() && !resumeBusiness) {
        if (city.empty() || town.empty()) return {};
        session.scanKind = DictionaryKind::General;
        SjisString code = LookupGeneral(session, prefecture, city, town, next);
        if (!code.empty()) return code;
        resumeBusiness = false;
    }
    session.scanKind = DictionaryKind::Business;
    bool allowed =
        !prefecture.empty() ? (!city.empty() && !town.empty()) : (city.empty() == town.empty());
    if (!session.businessEnabled || !allowed) {
        session.scanCursor = 0;
        return {};
    }
    if (!resumeBusiness) session.scanCursor = 0;
    return LookupBusiness(session, prefecture, city, town, name, resumeBusiness, next);
}

SjisString CityRepresentativeCode(const Session& session, std::string_view prefecture,
                                  std::string_view city, bool partial) {
    if (city.empty()) return {};
    const MappedFile& index = GeneralFile(session, files::kIdxCity);
    for (int32_t n = 1; const char* e = index.Entry(n, CityIndexEntry::kSize); ++n) {
        auto entry = CityIndexEntry::Decode(e);
        bool match =
            partial ? (prefecture.empty() || FieldContains(prefecture, entry.prefecture, 8)) &&
                          FieldContains(city, entry.city, 22)
                    : (prefecture.empty() || FieldBeginsWith(entry.prefecture, 8, prefecture)) &&
                          FieldBeginsWith(entry.city, 22, city);
        if (match) return std::string(entry.catchAllCode, 8);
    }
    return {};
}

}  // namespace zelmora::address
