/*
 * Folds the ways people write addresses into one form, so that published town names and written
 * text can be compared. FoldWrittenForms chains three passes in a fixed order: variant characters,
 * then kanji numerals, then hyphens. The variant pass looks up each two-byte character in a
 * 65536-entry table, built once from the generated kanji pairs and the small-kana list.
 * Separately, SplitStreetDirections and NormalDirections cut and normalise Kyoto street
 * directions, and SplitPoBoxNote reads a trailing PO box. All scanning steps by Shift_JIS
 * character through CharLength, so a pass never starts a match on a trail byte.
 */
#include "address/written_forms.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "text/encoding.h"
#include "text/sjis.h"
#include "text/widths.h"

namespace zelmora::address {

using text::J;

namespace {

// A lead byte in the last position counts as one byte, so no caller reads past the end of the
// text.
size_t CharLength(std::string_view s, size_t i) {
    return text::IsLeadByte(s[i]) && i + 1 < s.size() ? 2 : 1;
}

// When i equals text.size(), the compared part is empty and any non-empty word gives false;
// callers keep i within the text.
bool StartsWithAt(std::string_view text, size_t i, std::string_view word) {
    return text.compare(i, word.size(), word) == 0;
}

// Variant kanji and the form each folds to, as Shift_JIS codes: generated at build time from
// Unicode's variant data (scripts/gen_variant_table.py).
constexpr std::pair<uint16_t, uint16_t> kVariantKanji[] = {
#include "address/variant_table.inc"
};

// Small kana, which the data writes large or small (新右ェ門新田).
constexpr std::pair<const char*, const char*> kSmallKana[] = {
    {"ァ", "ア"}, {"ィ", "イ"}, {"ゥ", "ウ"}, {"ェ", "エ"}, {"ォ", "オ"},
    {"ッ", "ツ"}, {"ャ", "ヤ"}, {"ュ", "ユ"}, {"ョ", "ヨ"}, {"ヮ", "ワ"},
    {"ぁ", "あ"}, {"ぃ", "い"}, {"ぅ", "う"}, {"ぇ", "え"}, {"ぉ", "お"},
    {"っ", "つ"}, {"ゃ", "や"}, {"ゅ", "ゆ"}, {"ょ", "よ"}, {"ゎ", "わ"},
};

uint16_t CodeOf(std::string_view ch) {
    return static_cast<uint16_t>(static_cast<unsigned char>(ch[0]) << 8 |
                                 static_cast<unsigned char>(ch[1]));
}

// Both tables by the Shift_JIS code of the variant character.
const std::unordered_map<uint16_t, uint16_t>& VariantMap() {
    static const auto map = [] {
        std::unordered_map<uint16_t, uint16_t> m(std::begin(kVariantKanji),
                                                 std::end(kVariantKanji));
        // The small-kana pairs are written into the same map after the generated pairs, keyed by
        // the two-byte code that CodeOf builds.
        for (const auto& [small, large] : kSmallKana) m[CodeOf(J(small))] = CodeOf(J(large));
        return m;
    }();
    return map;
}

// The same as one table indexed by the code (0: not a variant): looked up for every
// character of every town name and written address.
const std::array<uint16_t, 65536>& VariantTable() {
    static const auto table = [] {
        // The table holds 65536 two-byte entries (128 KiB) on the heap, and the static unique_ptr
        // keeps it alive for the rest of the program.
        auto t = std::make_unique<std::array<uint16_t, 65536>>();
        t->fill(0);
        for (const auto& [variant, folded] : VariantMap()) (*t)[variant] = folded;
        return t;
    }();
    return *table;
}

}  // namespace

std::vector<std::pair<SjisString, SjisString>> VariantCharacterTable() {
    std::vector<std::pair<SjisString, SjisString>> table;
    // Splits a code back into bytes with the high byte first, the same order CodeOf reads them in.
    auto bytes = [](uint16_t code) {
        return SjisString{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    };
    for (const auto& [variant, folded] : VariantMap())
        table.emplace_back(bytes(variant), bytes(folded));
    // Sorted, so the result does not depend on the iteration order of the unordered_map.
    std::sort(table.begin(), table.end());
    return table;
}

namespace {

// The value of a kanji numeral character: 0-9, or 10, 100, 1000 for 十百千; -1 otherwise.
int NumeralValue(std::string_view ch) {
    // Compared as character codes: this runs for every character of every town name.
    static const std::array<std::pair<uint16_t, int>, 13> numerals = [] {
        const std::pair<const char*, int> words[] = {
            {"〇", 0}, {"一", 1}, {"二", 2}, {"三", 3},  {"四", 4},   {"五", 5},    {"六", 6},
            {"七", 7}, {"八", 8}, {"九", 9}, {"十", 10}, {"百", 100}, {"千", 1000},
        };
        std::array<std::pair<uint16_t, int>, 13> codes{};
        for (size_t i = 0; i < codes.size(); ++i)
            codes[i] = {CodeOf(J(words[i].first)), words[i].second};
        return codes;
    }();
    // Only two-byte characters can be numerals, so ASCII digits and other single bytes give -1.
    if (ch.size() != 2) return -1;
    uint16_t code = CodeOf(ch);
    for (const auto& [c, v] : numerals)
        if (code == c) return v;
    return -1;
}

// 二十三 = 23, 百五 = 105, 二〇三 = 203 (written digit by digit).
long NumeralNumber(const std::vector<int>& values) {
    bool multipliers = false;
    for (int v : values) multipliers = multipliers || v >= 10;
    long total = 0, current = 0;
    // Without 十, 百 or 千, each value is one decimal digit: 二〇三 is 2, 0, 3, which gives 203.
    if (!multipliers) {
        for (int v : values) total = total * 10 + v;
        return total;
    }
    // A multiplier takes the digits collected before it, or 1 if there are none: 二十三 gives 2×10 =
    // 20, then 3, so 23; 百五 gives 1×100 + 5 = 105.
    for (int v : values) {
        if (v < 10) {
            current = current * 10 + v;
        } else {
            total += (current == 0 ? 1 : current) * v;
            current = 0;
        }
    }
    return total + current;
}

// Block words after which a kanji numeral is a block number.
const std::vector<const SjisString*>& Counters() {
    static const std::vector<const SjisString*> counters = {
        &J("丁目"), &J("番地"), &J("番"), &J("号"), &J("条"), &J("地割"), &J("線")};
    return counters;
}

bool CounterAt(std::string_view text, size_t i) {
    for (const SjisString* c : Counters())
        if (StartsWithAt(text, i, *c)) return true;
    return false;
}

bool HyphenAt(std::string_view text, size_t i) {
    static const SjisString* const hyphens[] = {&J("－"), &J("ー"), &J("‐"), &J("―")};
    if (i < text.size() && text[i] == '-') return true;
    for (const SjisString* h : hyphens)
        if (StartsWithAt(text, i, *h)) return true;
    return false;
}

// Whether the text before byte i ends with a block word after which a last number may
// stand alone (五丁目三, 三番地五).
bool AfterBlockWord(std::string_view text, size_t i) {
    static const SjisString* const words[] = {&J("丁目"), &J("番地"), &J("番"), &J("号")};
    for (const SjisString* w : words)
        if (i >= w->size() && text.compare(i - w->size(), w->size(), *w) == 0 &&
            (i == w->size() || !text::IsTrailByte(text, i - w->size() + 1)))
            return true;
    return false;
}

}  // namespace

SjisString FoldVariantCharacters(std::string_view text) {
    const auto& table = VariantTable();
    SjisString out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t len = CharLength(text, i);
        if (len == 2) {
            // A zero entry means the character has no folded form; for example the ェ of 新右ェ門新田
            // becomes エ.
            if (uint16_t folded = table[CodeOf(text.substr(i, 2))]; folded != 0) {
                out += static_cast<char>(folded >> 8);
                out += static_cast<char>(folded & 0xFF);
                i += 2;
                continue;
            }
        }
        out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

SjisString FoldKanjiNumerals(std::string_view text) {
    SjisString out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t len = CharLength(text, i);
        // Single-byte characters are never numerals and are copied as they are.
        if (NumeralValue(text.substr(i, len)) < 0) {
            out.append(text.substr(i, len));
            i += len;
            continue;
        }
        std::vector<int> values;
        size_t end = i;
        // The run is read two bytes at a time, so an ASCII character or a lone final byte ends it.
        for (int v; end < text.size() && (v = NumeralValue(text.substr(end, 2))) >= 0; end += 2)
            values.push_back(v);
        // For 五丁目三, 五 stands before 丁目 and becomes 5. Then 三 ends the text right after 丁目 and
        // becomes 3, giving 5丁目3. In 四谷, 谷 is no block word and nothing precedes the run, so it
        // stays as written.
        bool block = CounterAt(text, end) ||
                     (AfterBlockWord(text, i) && (end == text.size() || HyphenAt(text, end)));
        if (block)
            out += std::to_string(NumeralNumber(values));
        else
            out.append(text.substr(i, end - i));
        i = end;
    }
    return out;
}

SjisString FoldHyphens(std::string_view text) {
    static const SjisString* const marks[] = {&J("ー"), &J("の"), &J("‐"), &J("―"), &J("－")};
    static const SjisString& hyphen = J("－");
    // A digit in either width (the characters whose FullToHalf is one digit).
    auto digitAt = [&](size_t i) {
        if (i >= text.size()) return false;
        auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        if (CharLength(text, i) == 1) return byte(i) >= '0' && byte(i) <= '9';
        return byte(i) == 0x82 && byte(i + 1) >= 0x4F && byte(i + 1) <= 0x58;  // ０..９
    };
    SjisString out;
    out.reserve(text.size());
    bool afterDigit = false;
    for (size_t i = 0; i < text.size();) {
        size_t len = CharLength(text, i);
        // Only two-byte marks are rewritten; a single-byte character between digits is copied
        // unchanged.
        if (afterDigit && len == 2) {
            const SjisString* mark = nullptr;
            for (const SjisString* m : marks)
                if (StartsWithAt(text, i, *m)) mark = m;
            if (mark && digitAt(i + len)) {
                out += hyphen;
                i += len;
                // afterDigit is cleared here, and the digit that follows sets it again when
                // copied, so ９ー１ー２ becomes ９－１－２.
                afterDigit = false;
                continue;
            }
        }
        afterDigit = digitAt(i);
        out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

SjisString FoldWrittenForms(std::string_view text) {
    // Numerals are folded before hyphens so that digits made from kanji count as digits for the
    // hyphen pass: １ー二丁目 first becomes １ー2丁目 and then １－2丁目.
    return FoldHyphens(FoldKanjiNumerals(FoldVariantCharacters(text)));
}

namespace {

// The written forms of the direction words, longest first.
const std::vector<const SjisString*>& DirectionWords() {
    // Longer words come before their shorter forms, and the scan stops at the first word that
    // matches, so at 西入る the end is taken after る and not after 西入.
    static const std::vector<const SjisString*> words = {
        &J("上がる"), &J("下がる"), &J("上ガル"), &J("下ガル"), &J("西入る"),
        &J("東入る"), &J("西入ル"), &J("東入ル"), &J("上る"),   &J("下る"),
        &J("上ル"),   &J("下ル"),   &J("西入"),   &J("東入"),
    };
    return words;
}

// Byte position after the last direction word of text, or 0.
size_t EndOfLastDirection(std::string_view text) {
    size_t last = 0;
    // Every character position is tried, and a later match overwrites an earlier one, so the
    // result is the end of the last direction word.
    for (size_t i = 0; i < text.size(); i += CharLength(text, i))
        for (const SjisString* w : DirectionWords())
            if (StartsWithAt(text, i, *w)) {
                last = i + w->size();
                break;
            }
    return last;
}

}  // namespace

bool HasStreetDirections(std::string_view text) {
    return EndOfLastDirection(text) != 0;
}

StreetDirections SplitStreetDirections(std::string_view text) {
    size_t end = EndOfLastDirection(text);
    // A count of blocks after the last direction word belongs to it (西入２丁目, 下る二筋目).
    if (end != 0) {
        size_t at = end;
        auto numberAt = [&](size_t i) {
            size_t len = CharLength(text, i);
            SjisString half = text::FullToHalf(text.substr(i, len));
            return (half.size() == 1 && half[0] >= '0' && half[0] <= '9') ||
                   NumeralValue(text.substr(i, len)) >= 0;
        };
        while (at < text.size() && numberAt(at)) at += CharLength(text, at);
        // The count must have at least one digit or kanji numeral. 丁目 and 筋目 have the same byte
        // length, so adding the size of 丁目 is right for both.
        if (at > end && (StartsWithAt(text, at, J("丁目")) || StartsWithAt(text, at, J("筋目"))))
            end = at + J("丁目").size();
    }
    // Returns both parts empty when there is no direction word or nothing follows it.
    if (end == 0 || end >= text.size()) return {};
    // A direction word needs the streets it is counted from in front of it.
    size_t words = 0;
    // Counts characters, not bytes.
    for (size_t i = 0; i < end; i += CharLength(text, i)) ++words;
    // 西入亀屋町 has only 2 characters up to the end of 西入, so it gives nothing. 押小路西入亀屋町 has 5, so it
    // splits into 押小路西入 and 亀屋町.
    if (words < 4) return {};
    return {SjisString(text.substr(0, end)), SjisString(text.substr(end))};
}

SjisString NormalDirections(std::string_view text) {
    // In half width, where る/ル are one character and が/ガ are ｶﾞ.
    static const SjisString& street = J("通");
    static const SjisString ru = text::FullToHalf(J("る")), ga = text::FullToHalf(J("が"));
    // The text is folded before FullToHalf, so kanji numerals and hyphen forms already match on
    // both sides.
    SjisString folded = text::FullToHalf(FoldWrittenForms(text)), out;
    for (size_t i = 0; i < folded.size();) {
        // 通 is dropped wherever it occurs in the folded text, as are る and ｶﾞ.
        size_t skip = StartsWithAt(folded, i, street) ? street.size()
                      : StartsWithAt(folded, i, ru)   ? ru.size()
                      : StartsWithAt(folded, i, ga)   ? ga.size()
                                                      : 0;
        if (skip) {
            i += skip;
            continue;
        }
        size_t len = CharLength(folded, i);
        out.append(folded, i, len);
        i += len;
    }
    return out;
}

PoBoxNote SplitPoBoxNote(std::string_view text) {
    static const SjisString &box = J("私書箱"), &dai = J("第"), &go = J("号");
    static const SjisString* const separators[] = {&J("・"), &J("、"), &J("，"), &J(",")};
    static const SjisString* const closing[] = {&J("）"), &J(")"), &J("　"), &J(" ")};
    static const SjisString* const opening[] = {&J("（"), &J("(")};
    PoBoxNote note;
    auto find = [&](size_t from) {
        for (size_t i = from; i < text.size(); i += CharLength(text, i))
            if (StartsWithAt(text, i, box)) return i;
        return std::string_view::npos;
    };
    auto isAny = [](std::string_view ch, const auto& words) {
        return std::any_of(std::begin(words), std::end(words),
                           [&](const SjisString* w) { return ch == *w; });
    };
    auto digitAt = [&](size_t i) {
        SjisString half = text::FullToHalf(text.substr(i, CharLength(text, i)));
        return half.size() == 1 && half[0] >= '0' && half[0] <= '9';
    };
    auto skipClosing = [&](size_t& i) {
        while (i < text.size() && isAny(text.substr(i, CharLength(text, i)), closing))
            i += CharLength(text, i);
    };
    // Only the first 私書箱 fixes where the note begins.
    const size_t at = find(0);
    if (at == std::string_view::npos) return note;
    std::vector<SjisString> numbers;
    // Each box: 私書箱, 第, numbers, 号; a second box of the business follows with its post
    // office (（上士幌郵便局私書箱第１号）（上士幌郵便局私書箱第２号）).
    for (size_t i = at;;) {
        i += box.size();
        skipClosing(i);
        if (StartsWithAt(text, i, dai)) i += dai.size();
        for (;;) {
            SjisString digits;
            for (; i < text.size() && digitAt(i); i += CharLength(text, i))
                digits += text::FullToHalf(text.substr(i, CharLength(text, i)));
            // A box without digits makes the whole note empty; before is also empty, because it is
            // filled only at the end.
            if (digits.empty()) return note;
            numbers.push_back(std::move(digits));
            // Numbers joined by ・, 、, ， or , belong to one box: 第１７２・３０２号 gives 172 and 302.
            if (i >= text.size() || !isAny(text.substr(i, CharLength(text, i)), separators)) break;
            i += CharLength(text, i);
        }
        if (StartsWithAt(text, i, go)) i += go.size();
        skipClosing(i);
        // The note succeeds only when a box, with its trailing brackets and blanks, reaches the
        // end of the text.
        if (i == text.size()) break;
        size_t next = find(i);
        if (next == std::string_view::npos) return note;
        // The text between two boxes may hold a post office name but no digit.
        for (size_t k = i; k < next; k += CharLength(text, k))
            if (digitAt(k)) return note;
        i = next;
    }
    // Brackets and blanks are removed anywhere before the first 私書箱, so …（盛岡中央郵便局 gives …盛岡中央郵便局.
    for (size_t k = 0; k < at; k += CharLength(text, k)) {
        std::string_view ch = text.substr(k, CharLength(text, k));
        if (!isAny(ch, closing) && !isAny(ch, opening)) note.before.append(ch);
    }
    note.numbers = std::move(numbers);
    return note;
}

}  // namespace zelmora::address
