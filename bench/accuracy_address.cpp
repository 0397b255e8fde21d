// Accuracy of the whole-address matcher over the published data: every entry written in
// several ways, looked up, and counted.
//   recall:    the entry's own code is among the rows
//   precision: it is the only row
// accuracy_address [DATA_FOLDER] [--misses N] [--every-miss]
//   DATA_FOLDER holds ken_all.zip, jigyosyo.zip; --misses N shows the N largest groups of
//   misses with one example each, --every-miss every recall miss.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "address/town_notation.h"
#include "address/whole_address_search.h"
#include "address/written_forms.h"
#include "dictionary/builder.h"
#include "dictionary/mapped_file.h"
#include "dictionary/records.h"
#include "dictionary/session.h"
#include "platform/progress.h"
#include "settings/rule_files.h"
#include "text/encoding.h"
#include "text/fields.h"
#include "text/sjis.h"
#include "text/widths.h"

namespace {

using namespace zelmora;
using dictionary::GeneralRecord;
using text::J;

struct Entry {
    std::string code, prefecture, city, town;  // CP932, town joined
};

std::string U(const std::string& sjis) {
    return text::SjisToUtf8(sjis);
}

std::vector<Entry> GeneralEntries(dictionary::Session& session) {
    const auto& file = session.files->Open(session.folder, dictionary::files::kAddress);
    std::vector<Entry> entries;
    for (size_t n = 1; const char* r = file.Entry(n, GeneralRecord::kSize);) {
        int count =
            std::max(1, static_cast<int>(dictionary::GetInt32(r + GeneralRecord::kChunkCount)));
        Entry e{dictionary::GetText(r, 8), dictionary::GetText(r + 8, 8),
                dictionary::GetText(r + 16, 22), ""};
        for (int k = 0; k < count; ++k)
            if (const char* c = file.Entry(n + k, GeneralRecord::kSize))
                e.town += text::TrimBlanks(std::string_view(c + GeneralRecord::kTownChunk, 20));
        entries.push_back(std::move(e));
        n += count;
    }
    return entries;
}

std::vector<Entry> BusinessEntries(dictionary::Session& session) {
    const auto& file = session.files->Open(session.folder, dictionary::files::kAddressJ);
    std::vector<Entry> entries;
    for (size_t n = 1; const char* r = file.Entry(n, dictionary::BusinessRecord::kSize); ++n)
        entries.push_back({dictionary::GetText(r, 8), dictionary::GetText(r + 8, 8),
                           dictionary::GetText(r + 16, 22), dictionary::GetText(r + 38, 100)});
    return entries;
}

bool IsFullDigitAt(const std::string& s, size_t i) {
    return i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0x82 &&
           static_cast<unsigned char>(s[i + 1]) >= 0x4F &&
           static_cast<unsigned char>(s[i + 1]) <= 0x58;
}

size_t CharLen(const std::string& s, size_t i) {
    return text::IsLeadByte(s[i]) && i + 1 < s.size() ? 2 : 1;
}

std::string HalfDigits(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); i += CharLen(s, i))
        out += IsFullDigitAt(s, i)
                   ? std::string(1, char('0' + (static_cast<unsigned char>(s[i + 1]) - 0x4F)))
                   : s.substr(i, CharLen(s, i));
    return out;
}

std::string FullDigits(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); i += CharLen(s, i)) {
        if (s[i] >= '0' && s[i] <= '9' && CharLen(s, i) == 1)
            out += "\x82", out += char(0x4F + (s[i] - '0'));
        else if (s[i] == '-' && CharLen(s, i) == 1)
            out += J("－");
        else
            out += s.substr(i, CharLen(s, i));
    }
    return out;
}

// The common forms people write for the old and variant kanji and small kana of names
// (梅沢 for 梅澤, 古館 for 古舘, 新右エ門新田 for 新右ェ門新田): the set these pairs give is kept
// as it was measured before the variant table came from Unicode's data.
std::string CommonForms(const std::string& name) {
    static const std::vector<std::pair<std::string, std::string>> pairs = [] {
        const char* list[][2] = {
            {"澤", "沢"}, {"舘", "館"}, {"濱", "浜"}, {"邊", "辺"}, {"邉", "辺"}, {"嶋", "島"},
            {"嶌", "島"}, {"櫻", "桜"}, {"國", "国"}, {"廣", "広"}, {"﨑", "崎"}, {"碕", "崎"},
            {"條", "条"}, {"髙", "高"}, {"瀧", "滝"}, {"藪", "薮"}, {"萬", "万"}, {"壽", "寿"},
            {"惠", "恵"}, {"峯", "峰"}, {"槇", "槙"}, {"曾", "曽"}, {"實", "実"}, {"眞", "真"},
            {"澁", "渋"}, {"齋", "斎"}, {"鐵", "鉄"}, {"與", "与"}, {"螢", "蛍"}, {"蘆", "芦"},
            {"鰺", "鯵"}, {"嶽", "岳"}, {"狹", "狭"}, {"藏", "蔵"}, {"溪", "渓"}, {"栢", "柏"},
            {"ァ", "ア"}, {"ィ", "イ"}, {"ゥ", "ウ"}, {"ェ", "エ"}, {"ォ", "オ"}, {"ッ", "ツ"},
            {"ャ", "ヤ"}, {"ュ", "ユ"}, {"ョ", "ヨ"}, {"ヮ", "ワ"}, {"ぁ", "あ"}, {"ぃ", "い"},
            {"ぅ", "う"}, {"ぇ", "え"}, {"ぉ", "お"}, {"っ", "つ"}, {"ゃ", "や"}, {"ゅ", "ゆ"},
            {"ょ", "よ"}, {"ゎ", "わ"},
        };
        std::vector<std::pair<std::string, std::string>> p;
        for (const auto& [a, b] : list) p.emplace_back(J(a), J(b));
        return p;
    }();
    std::string out;
    for (size_t i = 0; i < name.size();) {
        size_t len = text::IsLeadByte(name[i]) && i + 1 < name.size() ? 2 : 1;
        std::string ch = name.substr(i, len);
        for (const auto& [variant, common] : pairs)
            if (ch == variant) ch = common;
        out += ch;
        i += len;
    }
    return out;
}

// Each kanji that is the folded form of a variant written as that variant (the first in
// code order): 澤 for 沢, 檜 for 桧.
std::string OtherForm(std::string_view name) {
    static const std::map<std::string, std::string> variantOf = [] {
        std::map<std::string, std::string> m;
        for (const auto& [variant, folded] : address::VariantCharacterTable())
            if (static_cast<unsigned char>(variant[0]) >= 0x88) m.emplace(folded, variant);
        return m;
    }();
    std::string out;
    for (size_t i = 0; i < name.size();) {
        size_t len = text::IsLeadByte(name[i]) && i + 1 < name.size() ? 2 : 1;
        std::string ch(name.substr(i, len));
        auto found = variantOf.find(ch);
        out += found == variantOf.end() ? ch : found->second;
        i += len;
    }
    return out;
}

bool HasDigit(const std::string& s) {
    for (size_t i = 0; i < s.size(); i += CharLen(s, i))
        if (IsFullDigitAt(s, i) || (s[i] >= '0' && s[i] <= '9')) return true;
    return false;
}

// Shape of a town text for grouping misses: digit runs become 9.
std::string Pattern(const std::string& town) {
    std::string half = HalfDigits(town), out;
    for (size_t i = 0; i < half.size(); i += CharLen(half, i)) {
        bool digit = half[i] >= '0' && half[i] <= '9';
        if (digit && !out.empty() && out.back() == '9') continue;
        out += digit ? std::string("9") : half.substr(i, CharLen(half, i));
    }
    return out;
}

struct Query {
    std::string written;
    const Entry* entry;
    std::string shown;  // field 5 that identifies the entry ("" = any row with its code)
};

struct Outcome {
    long total = 0, recalled = 0, precise = 0, shared = 0;
    std::map<std::string, std::vector<std::string>> recallMisses, precisionMisses;
};

std::string Field(const std::string& row, int k) {
    return text::GetField(row, "\t", k);
}

// The town field of a row without its bracketed expression.
std::string TownName(const std::string& town) {
    return town.substr(0, std::min(town.size(), text::FindAtCharStart(town, J("（"))));
}

void Run(dictionary::Session& session, const settings::RuleSet& rules, const Query& q,
         bool mustNotFind, Outcome& o, address::DictionarySelection selection) {
    auto rows = address::RowsOf(address::FindWholeAddress(session, rules, q.written, selection));
    bool found = false;
    for (const auto& row : rows)
        if (text::TrimBlanks(Field(row, 2)) == q.entry->code &&
            (q.shown.empty() || Field(row, 5) == q.shown))
            found = true;
    ++o.total;
    std::string example = U(q.written) + "  ->";
    for (size_t i = 0; i < rows.size() && i < 4; ++i)
        example += " " + U(Field(rows[i], 2)) + ":" + U(Field(rows[i], 5));
    if (rows.size() > 4) example += " ... (" + std::to_string(rows.size()) + " rows)";
    std::string key = U(Pattern(q.entry->town));
    if (mustNotFind) {
        if (!found)
            ++o.recalled, ++o.precise;
        else
            o.recallMisses[key].push_back(example);
        return;
    }
    if (found)
        ++o.recalled;
    else
        o.recallMisses[key].push_back(example);
    if (found && rows.size() == 1) {
        ++o.precise;
    } else if (found) {
        // Shared: every row is an entry of the same written town name (the floors of one
        // building, the parts of one town), or of a business at the very same address.
        std::string name = TownName(Field(rows[0], 5));
        bool shared = true;
        for (const auto& row : rows)
            shared =
                shared && TownName(Field(row, 5)) == name && Field(row, 4) == Field(rows[0], 4);
        if (shared)
            ++o.shared;
        else
            o.precisionMisses[key].push_back(example);
    }
}

bool everyMiss = false;  // --every-miss: each recall miss, not one example of its group

void PrintMisses(const char* what, const std::map<std::string, std::vector<std::string>>& misses,
                 int limit) {
    std::vector<std::pair<size_t, std::string>> order;
    for (const auto& [k, v] : misses) order.push_back({v.size(), k});
    std::sort(order.rbegin(), order.rend());
    for (int i = 0; i < limit && i < static_cast<int>(order.size()); ++i) {
        const auto& list = misses.at(order[i].second);
        std::printf("    %s %5zu  %s\n        e.g. %s\n", what, order[i].first,
                    order[i].second.c_str(), list.front().c_str());
        for (size_t k = 1; everyMiss && what[0] == 'r' && k < list.size(); ++k)
            std::printf("             %s\n", list[k].c_str());
    }
}

void Report(const char* name, const Outcome& o, int limit) {
    auto pct = [&](long n) { return o.total ? 100.0 * n / o.total : 100.0; };
    std::printf(
        "%-28s %7ld  recall %7.3f%%  precision %7.3f%%  (ambiguous %ld, of which %ld share the "
        "written town)\n",
        name, o.total, pct(o.recalled), pct(o.precise), o.recalled - o.precise, o.shared);
    PrintMisses("recall miss", o.recallMisses, everyMiss ? 1 << 30 : limit);
    PrintMisses("ambiguous  ", o.precisionMisses, limit);  // those not explained by a shared name
}

// One number from inside the first readable piece of the expression, and one just past
// the largest number of the whole expression (only when every piece is readable).
struct BlockWritings {
    std::string inside, outside;
};

BlockWritings Blocks(const settings::RuleSet& rules, const std::string& expression) {
    BlockWritings w;
    long maxNumber = -1;
    std::string lastSuffix;
    bool allReadable = true;
    for (const auto& piece : address::PrepareExpression(expression, rules)) {
        // n[suffix] or a～b[suffix], suffix without digits
        size_t i = 0;
        auto number = [&](long& v) {
            size_t start = i;
            v = 0;
            while (i < piece.size() && piece[i] >= '0' && piece[i] <= '9')
                v = v * 10 + (piece[i++] - '0');
            return i > start && v < 100000;
        };
        long a = 0, b = 0;
        bool ok = number(a);
        b = a;
        if (ok && piece.compare(i, J("～").size(), J("～")) == 0) {
            i += J("～").size();
            ok = number(b) && b >= a;
        }
        std::string suffix = ok ? piece.substr(i) : "";
        if (ok && (HasDigit(suffix) || suffix.find('-') != std::string::npos ||
                   text::FindAtCharStart(suffix, "\xA2") != std::string::npos ||
                   text::FindAtCharStart(suffix, J("～")) != std::string::npos))
            ok = false;
        if (!ok) {
            allReadable = false;
            continue;
        }
        if (w.inside.empty()) w.inside = std::to_string((a + b) / 2) + suffix;
        if (b > maxNumber) maxNumber = b, lastSuffix = suffix;
    }
    if (allReadable && maxNumber >= 0) w.outside = std::to_string(maxNumber + 1) + lastSuffix;
    return w;
}

// n in kanji numerals as people write them: 5 五, 12 十二, 23 二十三, 105 百五.
std::string KanjiNumber(long n) {
    static const char* const digits[] = {"〇", "一", "二", "三", "四",
                                         "五", "六", "七", "八", "九"};
    if (n == 0) return J("〇");
    std::string out;
    const std::pair<long, const char*> units[] = {{1000, "千"}, {100, "百"}, {10, "十"}};
    for (const auto& [unit, name] : units) {
        long d = n / unit;
        n %= unit;
        if (d == 0) continue;
        if (d > 1) out += J(digits[d]);
        out += J(name);
    }
    if (n > 0) out += J(digits[n]);
    return out;
}

bool StartsAt(const std::string& s, size_t i, const std::string& word) {
    return s.compare(i, word.size(), word) == 0;
}

// Block numbers turned the other way: digits before 丁目, 条, 番地, 番, 号, 地割 or 線 in
// kanji numerals, and kanji numerals before them in digits. "" when nothing changes.
std::string OtherNumerals(const std::string& text) {
    static const std::vector<std::string> counters = {J("丁目"), J("番地"), J("番"), J("号"),
                                                      J("条"),   J("地割"), J("線")};
    auto counterAt = [&](size_t i) {
        for (const auto& c : counters)
            if (StartsAt(text, i, c)) return true;
        return false;
    };
    std::string half = HalfDigits(text), out;
    bool changed = false;
    for (size_t i = 0; i < half.size();) {
        if (half[i] >= '0' && half[i] <= '9') {
            size_t end = i;
            long v = 0;
            while (end < half.size() && half[end] >= '0' && half[end] <= '9')
                v = v * 10 + (half[end++] - '0');
            // Compare the counter in the original text's terms: HalfDigits keeps the rest.
            bool counter = false;
            for (const auto& c : counters) counter = counter || StartsAt(half, end, c);
            if (counter && v < 10000) {
                out += KanjiNumber(v);
                changed = true;
            } else {
                out += FullDigits(half.substr(i, end - i));
            }
            i = end;
            continue;
        }
        out += half.substr(i, CharLen(half, i));
        i += CharLen(half, i);
    }
    if (changed) return out;
    std::string folded = address::FoldKanjiNumerals(text);
    (void)counterAt;
    return folded != text ? FullDigits(folded) : "";
}

// A business town and block and its bracketed parts (brackets may nest:
// （三井住友ファイナンス＆リース（株）内））: street without them; unbracketed with the brackets
// left out and a blank before a note that ends the town; for the first PO box, the post
// office and the box numbers as the data writes them (１７２・３０２・３０３).
struct NotedAddress {
    std::string street, unbracketed, office, numbers;
    bool bracketed = false, box = false;
};

NotedAddress SplitNote(const std::string& town) {
    const std::string open = J("（"), close = J("）"), box = J("私書箱"), dai = J("第"),
                      go = J("号");
    NotedAddress a;
    std::vector<std::string> groups;
    size_t lastOpen = 0;
    int depth = 0;
    for (size_t i = 0; i < town.size(); i += CharLen(town, i)) {
        std::string ch = town.substr(i, CharLen(town, i));
        if (ch == open && depth++ == 0) {
            a.bracketed = true;
            lastOpen = a.unbracketed.size();
            groups.emplace_back();
            continue;
        }
        if (ch == close && depth > 0 && --depth == 0) continue;
        (depth > 0 ? groups.back() : a.street) += ch;
        a.unbracketed += ch;
    }
    if (a.bracketed && town.size() >= close.size() &&
        town.compare(town.size() - close.size(), close.size(), close) == 0)
        a.unbracketed.insert(lastOpen, J("　"));
    for (const auto& note : groups) {
        size_t at = text::FindAtCharStart(note, box);
        if (at == std::string::npos) continue;
        std::string after = note.substr(at + box.size());
        if (after.compare(0, dai.size(), dai) != 0 || after.size() < dai.size() + go.size() ||
            after.compare(after.size() - go.size(), go.size(), go) != 0)
            continue;
        a.box = true;
        a.office = note.substr(0, at);
        a.numbers = after.substr(dai.size(), after.size() - dai.size() - go.size());
        break;
    }
    return a;
}

// The value of a run of kanji numerals (五, 十二, 二十三, 百五); -1 when it is none.
long KanjiValue(const std::string& run) {
    static const std::vector<std::string> digits = {"〇", "一", "二", "三", "四",
                                                    "五", "六", "七", "八", "九"};
    long total = 0, digit = -1;
    for (size_t i = 0; i < run.size(); i += CharLen(run, i)) {
        std::string ch = U(run.substr(i, CharLen(run, i)));
        auto d = std::find(digits.begin(), digits.end(), ch);
        long unit = ch == "十" ? 10 : ch == "百" ? 100 : ch == "千" ? 1000 : 0;
        if (d != digits.end()) {
            digit = d - digits.begin();
        } else if (unit) {
            total += (digit < 0 ? 1 : digit) * unit;
            digit = -1;
        } else {
            return -1;
        }
    }
    return total + std::max(digit, 0L);
}

// One key for the ways a business address is spelt that name the same place: digits of
// either width or in kanji numerals before a block word, 丁目/番地/番/号 after a number
// and －, ー, の between numbers as one hyphen, no blanks.
std::string AddressKey(const std::string& town) {
    const std::string kanji = J("〇一二三四五六七八九十百千");
    const std::vector<std::string> words = {J("丁目"), J("番地"), J("番"), J("号"), J("条")};
    const std::vector<std::string> hyphens = {J("－"), J("ー"), J("の"), J("‐"), "-"};
    std::string s = HalfDigits(town), out;
    auto wordAt = [&](size_t i) -> std::string {
        for (const auto& w : words)
            if (StartsAt(s, i, w)) return w;
        return "";
    };
    auto digitBefore = [&] { return !out.empty() && out.back() >= '0' && out.back() <= '9'; };
    for (size_t i = 0; i < s.size();) {
        size_t len = CharLen(s, i);
        std::string ch = s.substr(i, len);
        if (ch == " " || ch == J("　")) {
            i += len;
            continue;
        }
        size_t end = i;
        while (end < s.size() && CharLen(s, end) == 2 &&
               text::FindAtCharStart(kanji, s.substr(end, 2)) != std::string::npos)
            end += 2;
        if (end > i && !wordAt(end).empty() && KanjiValue(s.substr(i, end - i)) >= 0) {
            out += std::to_string(KanjiValue(s.substr(i, end - i)));
            i = end;
            continue;
        }
        if (std::string w = wordAt(i); !w.empty() && w != J("条") && digitBefore()) {
            out += '-';
            i += w.size();
            continue;
        }
        bool hyphen = std::find(hyphens.begin(), hyphens.end(), ch) != hyphens.end();
        if (hyphen && digitBefore() && i + len < s.size() && s[i + len] >= '0' &&
            s[i + len] <= '9') {
            out += '-';
            i += len;
            continue;
        }
        out += ch;
        i += len;
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out;
}

// The building's name after the town's with the overlap written once: the longest end of
// the town's name (two characters or more, or the whole name) that begins the building's;
// "" when there is none.
std::string TownWrittenOnce(const std::string& town, const std::string& building) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < town.size(); i += CharLen(town, i)) starts.push_back(i);
    for (size_t k = 0; k < starts.size(); ++k) {
        std::string end = town.substr(starts[k]);
        if ((k == 0 || starts.size() - k >= 2) && building.compare(0, end.size(), end) == 0 &&
            building.size() > end.size())
            return building.substr(end.size());
    }
    return "";
}

// A post office's name alone (no building before it in the note).
bool IsPostOffice(const std::string& office) {
    const std::string word = J("郵便局");
    return office.size() > word.size() && !HasDigit(office) &&
           office.compare(office.size() - word.size(), word.size(), word) == 0 &&
           text::FindAtCharStart(office, word) == office.size() - word.size();
}

// The old and the shortened writings of a town name that begins with another town name of
// its city (see main).
std::vector<std::string> RenamedForms(const std::vector<std::string>& names,
                                      const std::string& head) {
    std::string town;
    for (const auto& name : names)
        if (name.size() < head.size() && name.size() > town.size() &&
            head.compare(0, name.size(), name) == 0)
            town = name;
    if (town.empty() || HasDigit(head.substr(town.size(), 2))) return {};
    const std::string rest = head.substr(town.size());
    const std::vector<std::string> words = {J("区"), J("村"), J("町")};
    auto joined = std::find_if(words.begin(), words.end(), [&](const std::string& word) {
        return rest.compare(0, word.size(), word) == 0;
    });
    std::vector<std::string> forms;
    if (joined == words.end()) {
        for (const auto& word : words) forms.push_back(town + word + rest);
    } else if (rest.size() > joined->size() && !HasDigit(rest.substr(joined->size(), 2))) {
        forms.push_back(town + rest.substr(joined->size()));
    }
    std::erase_if(forms, [&](const std::string& w) {
        return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
            return name.size() > town.size() && name != head &&
                   w.compare(0, name.size(), name) == 0;
        });
    });
    return forms;
}

}  // namespace

int main(int argc, char** argv) {
    std::string data = ZELMORA_SHARED_DATA;
    int limit = 12;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--misses") == 0 && i + 1 < argc)
            limit = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--every-miss") == 0)
            everyMiss = true;
        else
            data = argv[i];
    }
    if (!std::filesystem::exists(data + "/ken_all.zip")) {
        std::fprintf(stderr, "accuracy_address: no ken_all.zip in %s\n", data.c_str());
        return 2;
    }
    std::string folder =
        std::filesystem::temp_directory_path() / ("zelmora-accuracy-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    struct Cleanup {
        std::string f;
        ~Cleanup() { std::filesystem::remove_all(f); }
    } cleanup{folder};
    platform::SilentProgress progress;
    dictionary::BuildGeneralDictionary(data + "/ken_all.zip", folder, progress);
    bool business = std::filesystem::exists(data + "/jigyosyo.zip");
    if (business) dictionary::BuildBusinessDictionary(data + "/jigyosyo.zip", folder, progress);
    settings::InstallDefaultRuleFiles(folder);
    dictionary::Session session;
    session.folder = folder;
    dictionary::LoadDictionarySession(session);
    const settings::RuleSet rules = settings::LoadRuleSet(folder);

    const auto general = GeneralEntries(session);
    const std::string catchAll = J("以下に掲載がない場合"), banchi = J("の次に番地がくる場合");
    const std::string open = J("（"), blank = " ", wide = J("　");
    Outcome town, inside, outside, half, full, blanks, businessOutcome;
    Outcome kyoto, wards, numerals, variants, floors, unicodeVariants, aza, renamed;
    Outcome buildingNames;
    // The town names of each city, to find the town in front of a building's name.
    std::map<std::string, std::vector<std::string>> namesOfCity;
    for (const auto& e : general) {
        std::string head =
            e.town.substr(0, std::min(e.town.size(), text::FindAtCharStart(e.town, open)));
        if (!head.empty()) namesOfCity[e.prefecture + e.city].push_back(head);
    }
    const std::string shi = J("市"), ku = J("区");
    auto gen = address::DictionarySelection::General;
    for (const auto& e : general) {
        std::string head =
            e.town.substr(0, std::min(e.town.size(), text::FindAtCharStart(e.town, open)));
        if (text::FindAtCharStart(e.town, catchAll) == 0) head.clear();
        if (text::FindAtCharStart(e.town, banchi) != std::string::npos) head = J("１番地");
        // A name that is itself a range (野々宿６０地割～野々宿６２地割) is written as its
        // first member.
        if (size_t wave = text::FindAtCharStart(head, J("～")); wave != std::string::npos)
            head.resize(wave);
        Query q{e.prefecture + e.city + head, &e, ""};
        Run(session, rules, q, false, town, gen);
        Run(session, rules, {e.prefecture + blank + e.city + wide + head, &e, ""}, false, blanks,
            gen);
        std::vector<std::string> writings;
        if (HasDigit(head)) writings.push_back(head);
        size_t at = text::FindAtCharStart(e.town, open);
        if (at != std::string::npos && text::FindAtCharStart(e.town, catchAll) != 0 &&
            text::FindAtCharStart(e.town, banchi) == std::string::npos) {
            auto parts = address::SplitTownField(e.town, "", dictionary::DictionaryKind::General);
            for (const auto& part : parts) {
                BlockWritings w = Blocks(rules, part.expression);
                std::string shown = part.base + open +
                                    address::PreparedExpressionText(part.expression, rules) +
                                    J("）");
                if (!w.inside.empty()) {
                    Run(session, rules, {e.prefecture + e.city + part.base + w.inside, &e, shown},
                        false, inside, gen);
                    writings.push_back(part.base + w.inside);
                }
                if (!w.outside.empty())
                    Run(session, rules, {e.prefecture + e.city + part.base + w.outside, &e, shown},
                        true, outside, gen);
            }
        }
        for (const auto& w : writings) {
            Run(session, rules, {e.prefecture + e.city + HalfDigits(w), &e, ""}, false, half, gen);
            Run(session, rules, {e.prefecture + e.city + FullDigits(HalfDigits(w)), &e, ""}, false,
                full, gen);
        }
        // Forms people write: every Kyoto direction of the entry before its town name.
        if (address::HasStreetDirections(e.town))
            for (const auto& part :
                 address::SplitTownField(e.town, "", dictionary::DictionaryKind::General))
                for (const auto& piece :
                     address::SplitOutsideBrackets(part.expression, J("、"), false))
                    if (address::HasStreetDirections(piece))
                        Run(session, rules, {e.prefecture + e.city + piece + part.base, &e, ""},
                            false, kyoto, gen);
        // The entry of a ward written without its ward (札幌市 for 札幌市中央区).
        if (size_t shiAt = text::FindAtCharStart(e.city, shi);
            !head.empty() && shiAt != std::string::npos && shiAt + shi.size() < e.city.size() &&
            e.city.compare(e.city.size() - ku.size(), ku.size(), ku) == 0)
            Run(session, rules,
                {e.prefecture + e.city.substr(0, shiAt + shi.size()) + head, &e, ""}, false, wards,
                gen);
        // Block numbers and 条 in kanji numerals where the data has digits, and the other way.
        std::vector<std::string> numbered = {head};
        for (const auto& w : writings) numbered.push_back(w);
        for (const auto& w : numbered)
            if (std::string other = OtherNumerals(w); !other.empty())
                Run(session, rules, {e.prefecture + e.city + other, &e, ""}, false, numerals, gen);
        // A building's floor written after the town's block numbers, as 38階, 38F and ３８Ｆ;
        // its 地階 entry as 地下1階 and B1.
        if (at != std::string::npos && head == e.town.substr(0, at)) {
            std::string group = e.town.substr(at + open.size());
            if (size_t close = text::FindAtCharStart(group, J("）")); close != std::string::npos)
                group.resize(close);
            std::string townName;
            for (const auto& name : namesOfCity[e.prefecture + e.city])
                if (name.size() < head.size() && name.size() > townName.size() &&
                    head.compare(0, name.size(), name) == 0)
                    townName = name;
            std::string floor = HalfDigits(group);
            bool floorNumbered =
                floor.size() > J("階").size() && floor[0] >= '0' && floor[0] <= '9' &&
                floor.compare(floor.size() - J("階").size(), J("階").size(), J("階")) == 0;
            std::string written =
                e.prefecture + e.city + townName + J("１－２－３") + head.substr(townName.size());
            if (!townName.empty() && floorNumbered) {
                std::string n = floor.substr(0, floor.size() - J("階").size());
                for (const std::string& f :
                     {FullDigits(n) + J("階"), n + "F", FullDigits(n) + J("Ｆ")})
                    Run(session, rules, {written + f, &e, ""}, false, floors, gen);
            } else if (!townName.empty() && group == J("地階・階層不明")) {
                for (const std::string& f : {J("地下１階"), std::string("B1")})
                    Run(session, rules, {written + f, &e, ""}, false, floors, gen);
            }
            // The building written with another length of name: the town's name (or its
            // end) written once where the building's name repeats it (渋谷スクランブルスクエア
            // for 渋谷 + 渋谷スクランブルスクエア), and a place name (the prefecture's) before
            // the building's name; with and without block numbers after the town.
            std::string f =
                floorNumbered ? FullDigits(floor.substr(0, floor.size() - J("階").size())) + J("階")
                : group == J("地階・階層不明") ? J("地下１階")
                                               : "";
            if (!townName.empty() && !f.empty()) {
                std::string building = head.substr(townName.size());
                std::string place = e.prefecture;
                for (const std::string& suffix : {J("都"), J("府"), J("県")})
                    if (place.size() > suffix.size() &&
                        place.compare(place.size() - suffix.size(), suffix.size(), suffix) == 0)
                        place.resize(place.size() - suffix.size());
                std::vector<std::string> forms = {place + building};
                if (std::string once = TownWrittenOnce(townName, building); !once.empty())
                    forms.push_back(once);
                for (const auto& form : forms)
                    for (const std::string& blocks : {std::string(), J("１－２－３")})
                        Run(session, rules,
                            {e.prefecture + e.city + townName + blocks + form + f, &e, ""}, false,
                            buildingNames, gen);
            }
        }
        // 大字 written before the town name, as rural addresses are written.
        if (!head.empty() && text::FindAtCharStart(head, J("字")) != 0 &&
            text::FindAtCharStart(head, J("大字")) != 0 && !HasDigit(head))
            Run(session, rules, {e.prefecture + e.city + J("大字") + head, &e, ""}, false, aza,
                gen);
        // A town whose name begins with another town's of the city (浜益川下, 浜益), written
        // as before the village or ward joined the city (浜益区川下), and a name with 区, 村 or
        // 町 at that join written without it (二枚橋大通り for 二枚橋町大通り). Left out where
        // another, longer town name begins the written text: there it is that town's.
        for (const std::string& w : RenamedForms(namesOfCity[e.prefecture + e.city], head))
            Run(session, rules, {e.prefecture + e.city + w, &e, ""}, false, renamed, gen);
        // The common form of every variant character of the name (梅沢 for 梅澤).
        if (std::string common = CommonForms(head); common != head)
            Run(session, rules, {e.prefecture + e.city + common, &e, ""}, false, variants, gen);
        // Every variant character of Unicode's data in the city and the town name folded
        // (桧山郡 for 檜山郡, 竜田 for 龍田), and the other way: the data's form where the name
        // has the folded one.
        for (const auto& write : {address::FoldVariantCharacters, OtherForm}) {
            std::string city = write(e.city), name = write(head);
            if (city != e.city || name != head)
                Run(session, rules, {e.prefecture + city + name, &e, ""}, false, unicodeVariants,
                    gen);
        }
    }
    Outcome businessForms, renamedOffice;
    if (business) {
        auto biz = address::DictionarySelection::Business;
        const std::string hyphen = J("－"), floorF = J("Ｆ・");
        auto replaceFirst = [](std::string s, size_t at, size_t len, const std::string& by) {
            return s.replace(at, len, by);
        };
        const auto businesses = BusinessEntries(session);
        std::set<std::string> addressesWithoutNote;
        // The post offices that keep boxes, to write a box with another office's name.
        std::set<std::string> offices;
        for (const auto& e : businesses) {
            NotedAddress a = SplitNote(e.town);
            if (!SplitNote(e.town).bracketed)
                addressesWithoutNote.insert(e.prefecture + e.city + AddressKey(e.town));
            if (a.box && IsPostOffice(a.office)) offices.insert(a.office);
        }
        for (const auto& e : businesses) {
            Run(session, rules, {e.prefecture + e.city + e.town, &e, ""}, false, businessOutcome,
                biz);
            // As people write them. A PO box note without brackets, blank before it, with
            // or without 第, digits of either width, one of several boxes, the post office
            // alone; any other note (a building, a floor) without its brackets. Without the
            // note only where no business without a note has that address: there the
            // written address is that business's (a letter to the street does not reach
            // the box), and the noted entry is no right answer.
            std::string head = e.prefecture + e.city;
            NotedAddress a = SplitNote(e.town);
            if (a.box) {
                std::string first = a.numbers.substr(
                    0, std::min(a.numbers.size(), text::FindAtCharStart(a.numbers, J("・"))));
                const std::string box = J("私書箱"), numbered = J("私書箱第") + a.numbers + J("号");
                for (const std::string& w :
                     {a.street + a.office + numbered,
                      a.street + wide + a.office + box + HalfDigits(first) + J("号"),
                      a.street + J("（") + a.office + wide + numbered + J("）"),
                      a.street + "(" + a.office + box + HalfDigits(first) + J("号") + ")",
                      a.office + numbered})
                    Run(session, rules, {head + w, &e, ""}, false, businessForms, biz);
                // The box at its street with the post office's name of before a renaming
                // (another office's name here): the box number tells the business.
                auto other = offices.upper_bound(a.office);
                if (other == offices.end()) other = offices.begin();
                if (!a.street.empty() && IsPostOffice(a.office) && *other != a.office)
                    for (const std::string& w :
                         {a.street + J("（") + *other + numbered + J("）"),
                          a.street + wide + *other + box + HalfDigits(first) + J("号")})
                        Run(session, rules, {head + w, &e, ""}, false, renamedOffice, biz);
            } else if (a.bracketed) {
                Run(session, rules, {head + a.unbracketed, &e, ""}, false, businessForms, biz);
            }
            if (a.bracketed && !a.street.empty() &&
                !addressesWithoutNote.count(head + AddressKey(a.street)))
                Run(session, rules, {head + a.street, &e, ""}, false, businessForms, biz);
            if (size_t at = text::FindAtCharStart(e.town, hyphen);
                at != std::string::npos && at > 0 && IsFullDigitAt(e.town, at - 2) &&
                IsFullDigitAt(e.town, at + hyphen.size())) {
                Run(session, rules,
                    {head + replaceFirst(e.town, at, hyphen.size(), J("ー")), &e, ""}, false,
                    businessForms, biz);
                Run(session, rules,
                    {head + replaceFirst(e.town, at, hyphen.size(), J("の")), &e, ""}, false,
                    businessForms, biz);
            }
            if (size_t at = text::FindAtCharStart(e.town, floorF);
                at != std::string::npos && at > 0 && IsFullDigitAt(e.town, at - 2) &&
                IsFullDigitAt(e.town, at + floorF.size()))
                Run(session, rules, {head + replaceFirst(e.town, at, J("Ｆ").size(), ""), &e, ""},
                    false, businessForms, biz);
        }
    }
    std::printf("Whole-address accuracy over %s (%zu general entries)\n\n", data.c_str(),
                general.size());
    Report("town name without notation", town, limit);
    Report("block number inside", inside, limit);
    Report("block number just outside", outside, limit);
    Report("half-width digits", half, limit);
    Report("full-width digits", full, limit);
    Report("blanks between the parts", blanks, limit);
    Report("Kyoto directions before town", kyoto, limit);
    Report("ward left out", wards, limit);
    Report("kanji numerals swapped", numerals, limit);
    Report("variant characters", variants, limit);
    Report("Unicode variant characters", unicodeVariants, limit);
    Report("oaza before the town name", aza, limit);
    Report("floor after block numbers", floors, limit);
    Report("building name of another length", buildingNames, limit);
    Report("renamed town (ku, mura, machi)", renamed, limit);
    if (business) Report("business town and block", businessOutcome, limit);
    if (business) Report("business as people write it", businessForms, limit);
    if (business) Report("PO box, post office renamed", renamedOffice, limit);
    return 0;
}
