#include "text/widths.h"

#include <array>
#include <cstdint>

#include "text/sjis.h"

namespace zelmora::text {

namespace {

constexpr unsigned char kVoicedMark = 0xDE;       // ﾞ
constexpr unsigned char kSemiVoicedMark = 0xDF;   // ﾟ
constexpr unsigned kFullVoicedMark = 0x814A;      // ゛
constexpr unsigned kFullSemiVoicedMark = 0x814B;  // ゜
constexpr unsigned kKanaLow = 0xA6;               // ｦ, first byte of the kana table
constexpr unsigned kKanaHigh = 0xDD;              // ﾝ

// The 39 punctuation partners, place by place. The full-width list is kept as Shift_JIS
// codes so that a lookup compares whole characters, never a stray trail byte.
constexpr char kHalfPunctuation[] = " !\"#$%&'()=`|-^\\~{@[+*};:]<>?_\xA4\xA1\xA5,./\xB0\xA2\xA3";
constexpr std::array<uint16_t, 39> kFullPunctuation = {
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, 0x8169, 0x816A,
    0x8181, 0x8165, 0x8162, 0x817C, 0x814F, 0x818F, 0x8150, 0x816F, 0x8197, 0x816D,
    0x817B, 0x8196, 0x8170, 0x8147, 0x8146, 0x816E, 0x8183, 0x8184, 0x8148, 0x8151,
    0x8141, 0x8142, 0x8145, 0x8143, 0x8144, 0x815E, 0x815B, 0x8175, 0x8176};
static_assert(sizeof kHalfPunctuation - 1 == kFullPunctuation.size());

enum Mark : uint8_t { kNoMark = 0, kVoiced = 1, kVoicedAndSemi = 2 };

struct HalfKana {
    uint8_t cell;  // JIS cell of the full-width katakana in row 0x25; 0 = no entry
    Mark mark;
};

// Half-width kana 0xA6..0xDD (0xB0 ｰ has no entry) to full-width katakana cells.
constexpr std::array<HalfKana, kKanaHigh - kKanaLow + 1> kHalfKana = {{
    {0x72, kNoMark},        {0x21, kNoMark},        {0x23, kNoMark},         // ｦｧｨ
    {0x25, kNoMark},        {0x27, kNoMark},        {0x29, kNoMark},         // ｩｪｫ
    {0x63, kNoMark},        {0x65, kNoMark},        {0x67, kNoMark},         // ｬｭｮ
    {0x43, kNoMark},        {0x00, kNoMark},                                 // ｯ (ｰ)
    {0x22, kNoMark},        {0x24, kNoMark},        {0x26, kNoMark},         // ｱｲｳ
    {0x28, kNoMark},        {0x2A, kNoMark},                                 // ｴｵ
    {0x2B, kVoiced},        {0x2D, kVoiced},        {0x2F, kVoiced},         // ｶｷｸ
    {0x31, kVoiced},        {0x33, kVoiced},                                 // ｹｺ
    {0x35, kVoiced},        {0x37, kVoiced},        {0x39, kVoiced},         // ｻｼｽ
    {0x3B, kVoiced},        {0x3D, kVoiced},                                 // ｾｿ
    {0x3F, kVoiced},        {0x41, kVoiced},        {0x44, kVoiced},         // ﾀﾁﾂ
    {0x46, kVoiced},        {0x48, kVoiced},                                 // ﾃﾄ
    {0x4A, kNoMark},        {0x4B, kNoMark},        {0x4C, kNoMark},         // ﾅﾆﾇ
    {0x4D, kNoMark},        {0x4E, kNoMark},                                 // ﾈﾉ
    {0x4F, kVoicedAndSemi}, {0x52, kVoicedAndSemi}, {0x55, kVoicedAndSemi},  // ﾊﾋﾌ
    {0x58, kVoicedAndSemi}, {0x5B, kVoicedAndSemi},                          // ﾍﾎ
    {0x5E, kNoMark},        {0x5F, kNoMark},        {0x60, kNoMark},         // ﾏﾐﾑ
    {0x61, kNoMark},        {0x62, kNoMark},                                 // ﾒﾓ
    {0x64, kNoMark},        {0x66, kNoMark},        {0x68, kNoMark},         // ﾔﾕﾖ
    {0x69, kNoMark},        {0x6A, kNoMark},        {0x6B, kNoMark},         // ﾗﾘﾙ
    {0x6C, kNoMark},        {0x6D, kNoMark},                                 // ﾚﾛ
    {0x6F, kNoMark},        {0x73, kNoMark},                                 // ﾜﾝ
}};

constexpr unsigned kFullKanaFirstCell = 0x21;
constexpr unsigned kFullKanaLastCell = 0x76;

constexpr uint8_t Entry(unsigned half, unsigned mark) {
    return static_cast<uint8_t>((half - kKanaLow) + 56 * mark);
}

// Full-width kana cell 0x21..0x76 (hiragana and katakana alike) to an entry v:
// half-width byte 0xA6 + v mod 56, then nothing, ﾞ or ﾟ for v div 56 = 0, 1, 2.
// Derived from the half-width table, so the two directions cannot disagree.
constexpr std::array<uint8_t, kFullKanaLastCell - kFullKanaFirstCell + 1> BuildFullKana() {
    std::array<uint8_t, kFullKanaLastCell - kFullKanaFirstCell + 1> table{};
    auto set = [&table](unsigned cell, uint8_t v) { table[cell - kFullKanaFirstCell] = v; };
    for (unsigned half = kKanaLow; half <= kKanaHigh; ++half) {
        HalfKana k = kHalfKana[half - kKanaLow];
        if (k.cell == 0) continue;
        set(k.cell, Entry(half, 0));
        if (k.mark != kNoMark) set(k.cell + 1, Entry(half, 1));
        if (k.mark == kVoicedAndSemi) set(k.cell + 2, Entry(half, 2));
    }
    set(0x6E, Entry(0xDC, 0));  // ヮ -> ﾜ
    set(0x70, Entry(0xB2, 0));  // ヰ -> ｲ
    set(0x71, Entry(0xB4, 0));  // ヱ -> ｴ
    set(0x74, Entry(0xB3, 1));  // ヴ -> ｳﾞ
    set(0x75, Entry(0xB6, 0));  // ヵ -> ｶ
    set(0x76, Entry(0xB9, 0));  // ヶ -> ｹ
    return table;
}

constexpr auto kFullKana = BuildFullKana();

bool IsTrail(unsigned char c) {
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

void AppendCode(SjisString& out, unsigned code) {
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

int HalfPunctuationIndex(unsigned char c) {
    for (size_t i = 0; i + 1 < sizeof kHalfPunctuation; ++i)
        if (static_cast<unsigned char>(kHalfPunctuation[i]) == c) return static_cast<int>(i);
    return -1;
}

int FullPunctuationIndex(unsigned code) {
    for (size_t i = 0; i < kFullPunctuation.size(); ++i)
        if (kFullPunctuation[i] == code) return static_cast<int>(i);
    return -1;
}

bool IsFullAlnumCell(unsigned cell) {
    return (cell >= 0x30 && cell <= 0x39) || (cell >= 0x41 && cell <= 0x5A) ||
           (cell >= 0x61 && cell <= 0x7A);
}

// One half-width kana at text[i] (and a mark after it) to full width; returns bytes used.
size_t KanaToFull(std::string_view text, size_t i, SjisString& out) {
    HalfKana k = kHalfKana[static_cast<unsigned char>(text[i]) - kKanaLow];
    unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (next == kVoicedMark && k.mark != kNoMark) {
        AppendCode(out, JisToSjis(0x2500 + k.cell + 1));
        return 2;
    }
    if (next == kSemiVoicedMark && k.mark == kVoicedAndSemi) {
        AppendCode(out, JisToSjis(0x2500 + k.cell + 2));
        return 2;
    }
    AppendCode(out, JisToSjis(0x2500 + k.cell));
    if (next == kVoicedMark || next == kSemiVoicedMark) {
        AppendCode(out, next == kVoicedMark ? kFullVoicedMark : kFullSemiVoicedMark);
        return 2;
    }
    return 1;
}

// Lead bytes from here on (JIS row 0x27 and later) hold no character with a half-width
// form: the punctuation is in lead byte 0x81, letters, digits and kana in 0x82 and 0x83.
constexpr unsigned char kFirstLeadWithoutHalfForm = 0x84;
static_assert([] {
    for (uint16_t code : kFullPunctuation)
        if (code >> 8 != 0x81) return false;
    return true;
}());

// One well-formed double-byte character to its normal form in out (one or two bytes);
// returns the number of bytes.
size_t DoubleToHalf(unsigned code, char out[2]) {
    unsigned jis = SjisToJis(code);
    unsigned row = jis >> 8, cell = jis & 0xFF;
    if ((row == 0x24 || row == 0x25) && cell >= kFullKanaFirstCell && cell <= kFullKanaLastCell) {
        unsigned v = kFullKana[cell - kFullKanaFirstCell];
        out[0] = static_cast<char>(kKanaLow + v % 56);
        if (v / 56 == 0) return 1;
        out[1] = static_cast<char>(v / 56 == 1 ? kVoicedMark : kSemiVoicedMark);
        return 2;
    }
    if (int p = (code >> 8) == 0x81 ? FullPunctuationIndex(code) : -1; p >= 0) {
        out[0] = kHalfPunctuation[p];
        return 1;
    }
    if (row == 0x23 && IsFullAlnumCell(cell)) {
        out[0] = static_cast<char>(cell);
        return 1;
    }
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code & 0xFF);
    return 2;
}

}  // namespace

unsigned JisToSjis(unsigned jis) {
    unsigned row = (jis >> 8) & 0xFF, cell = jis & 0xFF;
    unsigned trail = (row & 1) ? cell + (cell < 0x60 ? 0x1F : 0x20) : cell + 0x7E;
    unsigned lead = ((row + 1) >> 1) + (row < 0x5F ? 0x70 : 0xB0);
    return (lead << 8) | trail;
}

unsigned SjisToJis(unsigned sjis) {
    unsigned lead = (sjis >> 8) & 0xFF, trail = sjis & 0xFF;
    unsigned row = ((lead - (lead <= 0x9F ? 0x70 : 0xB0)) << 1) & 0xFF;
    unsigned cell;
    if (trail < 0x9F) {
        row -= 1;
        cell = trail - (trail >= 0x80 ? 0x20 : 0x1F);
    } else {
        cell = trail - 0x7E;
    }
    return (row << 8) | (cell & 0xFF);
}

SjisString HalfToFull(std::string_view text) {
    SjisString out;
    out.reserve(text.size() * 2);
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = text[i];
        if (IsLeadByte(c)) {
            size_t n = i + 1 < text.size() ? 2 : 1;
            out.append(text.substr(i, n));
            i += n;
        } else if (c >= kKanaLow && c <= kKanaHigh && kHalfKana[c - kKanaLow].cell != 0) {
            i += KanaToFull(text, i, out);
        } else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            AppendCode(out, JisToSjis(0x2300 + c));
            ++i;
        } else if (int p = HalfPunctuationIndex(c); p >= 0) {
            AppendCode(out, kFullPunctuation[p]);
            ++i;
        } else {
            out += static_cast<char>(c);  // marks that no kana took, controls, 0x80, 0xA0, 0xFD..
            ++i;
        }
    }
    return out;
}

SjisString FullToHalf(std::string_view text) {
    // The result is never longer than the text (a kana and its mark take the two bytes of
    // the full-width kana): it is written in place and cut to length at the end.
    SjisString out(text.size(), '\0');
    char* to = out.data();
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = text[i];
        if (!IsLeadByte(c) || i + 1 >= text.size()) {
            *to++ = static_cast<char>(c);
            ++i;
            continue;
        }
        unsigned char t = text[i + 1];
        i += 2;
        // Kanji and every other row past kana have no half-width form: most of the text.
        if (c >= kFirstLeadWithoutHalfForm || !IsTrail(t)) {
            *to++ = static_cast<char>(c);
            *to++ = static_cast<char>(t);
            continue;
        }
        char half[2];
        size_t n = DoubleToHalf((static_cast<unsigned>(c) << 8) | t, half);
        for (size_t k = 0; k < n; ++k) *to++ = half[k];
    }
    out.resize(static_cast<size_t>(to - out.data()));
    return out;
}

}  // namespace zelmora::text
