/*
 * Case mapping and comparison walk the text one CP932 character at a time. CharAt splits off a
 * one- or two-byte code, ToUpper or ToLower changes only letter codes, and Append writes each code
 * back in its own byte length, so mapped text keeps its byte length.
 */
#include "macro/ansi.h"

#include <vector>

#include "text/sjis.h"

namespace zelmora::macro {

namespace {

using text::IsLeadByte;

// One character: its code (one byte, or lead << 8 | trail) and its length.
struct Char {
    unsigned code;
    size_t length;
};

// A lead byte with nothing after it, at the end of the text, is taken as a one-byte character of
// its own.
Char CharAt(std::string_view s, size_t i) {
    unsigned char c = s[i];
    if (IsLeadByte(c) && i + 1 < s.size())
        return {static_cast<unsigned>(c) << 8 | static_cast<unsigned char>(s[i + 1]), 2};
    return {c, 1};
}

unsigned ToUpper(unsigned c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c >= 0x8281 && c <= 0x829A) return c - 0x21;  // ａ-ｚ
    if (c >= 0x83BF && c <= 0x83D6) return c - 0x20;  // α-ω
    // Lower-case Cyrillic skips 0x847F, so the codes after it lie one further from their
    // upper-case form: 0x8470 maps to 0x8440, but 0x8480 maps to 0x8440 + 16 - 1 = 0x844F.
    if (c >= 0x8470 && c <= 0x8491 && c != 0x847F)    // а-я, 0x847F is no character
        return 0x8440 + (c - 0x8470) - (c > 0x847F ? 1 : 0);
    return c;
}

unsigned ToLower(unsigned c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0x8260 && c <= 0x8279) return c + 0x21;  // Ａ-Ｚ
    if (c >= 0x839F && c <= 0x83B6) return c + 0x20;  // Α-Ω
    if (c >= 0x8440 && c <= 0x8460) {                 // А-Я
        unsigned k = c - 0x8440;
        // The inverse of the gap in ToUpper: from k = 15 on one is added, so 0x844F gives 0x8470 +
        // 15 + 1 = 0x8480.
        return 0x8470 + k + (k >= 15 ? 1 : 0);
    }
    return c;
}

void Append(std::string& out, unsigned code, size_t length) {
    if (length == 2) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

std::string MapCase(std::string_view s, unsigned (*map)(unsigned)) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        Char ch = CharAt(s, i);
        Append(out, map(ch.code), ch.length);
        i += ch.length;
    }
    return out;
}

std::vector<unsigned> Codes(std::string_view s) {
    std::vector<unsigned> codes;
    for (size_t i = 0; i < s.size();) {
        Char ch = CharAt(s, i);
        codes.push_back(ch.code);
        i += ch.length;
    }
    return codes;
}

int Sign(long d) {
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

}  // namespace

std::string AnsiUpperCase(std::string_view text) {
    return MapCase(text, ToUpper);
}
std::string AnsiLowerCase(std::string_view text) {
    return MapCase(text, ToLower);
}

bool AnsiSameText(std::string_view a, std::string_view b) {
    // Mapping keeps byte lengths, so texts of different sizes are rejected before either is
    // mapped.
    return a.size() == b.size() && AnsiUpperCase(a) == AnsiUpperCase(b);
}

int AnsiCompareStr(std::string_view a, std::string_view b) {
    std::vector<unsigned> ca = Codes(a), cb = Codes(b);
    size_t n = std::min(ca.size(), cb.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned ua = ToUpper(ca[i]), ub = ToUpper(cb[i]);
        if (ua != ub) return Sign(static_cast<long>(ua) - static_cast<long>(ub));
    }
    // Length decides only after a case-blind tie over the shorter text, counted in characters:
    // "ab" sorts before "ABC".
    if (ca.size() != cb.size()) return ca.size() < cb.size() ? -1 : 1;
    for (size_t i = 0; i < n; ++i) {
        if (ca[i] == cb[i]) continue;
        // Same letter in another case: the lower-case one comes first.
        return ToLower(ca[i]) == ca[i] ? -1 : 1;
    }
    return 0;
}

}  // namespace zelmora::macro
