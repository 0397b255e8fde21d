#include "address/clipboard_input.h"

#include <string_view>

#include "text/sjis.h"

namespace zelmora::address {

namespace {

enum class Kind { Digit, Hyphen, Blank, Other };

struct Char {
    size_t pos;
    size_t len;
    Kind kind;
    char digit;  // '0'..'9' for a digit of either width
};

// CP932 codes of the characters people write codes with.
Char Classify(std::string_view text, size_t pos) {
    auto b0 = static_cast<unsigned char>(text[pos]);
    if (!text::IsLeadByte(b0) || pos + 1 >= text.size()) {
        if (b0 >= '0' && b0 <= '9') return {pos, 1, Kind::Digit, static_cast<char>(b0)};
        if (b0 == '-' || b0 == 0xB0) return {pos, 1, Kind::Hyphen, 0};  // - and half-width ｰ
        if (b0 == ' ' || b0 == '\t') return {pos, 1, Kind::Blank, 0};
        return {pos, 1, Kind::Other, 0};
    }
    auto b1 = static_cast<unsigned char>(text[pos + 1]);
    if (b0 == 0x82 && b1 >= 0x4F && b1 <= 0x58)  // ０..９
        return {pos, 2, Kind::Digit, static_cast<char>('0' + (b1 - 0x4F))};
    // － ‐ ― ー: a code typed with Japanese input on gets one of these.
    if (b0 == 0x81 && (b1 == 0x7C || b1 == 0x5D || b1 == 0x5C || b1 == 0x5B))
        return {pos, 2, Kind::Hyphen, 0};
    if (b0 == 0x81 && b1 == 0x40) return {pos, 2, Kind::Blank, 0};  // full-width blank
    return {pos, 2, Kind::Other, 0};
}

std::vector<Char> Chars(std::string_view text) {
    std::vector<Char> chars;
    for (size_t pos = 0; pos < text.size();) {
        chars.push_back(Classify(text, pos));
        pos += chars.back().len;
    }
    return chars;
}

bool IsKind(const std::vector<Char>& chars, size_t i, Kind kind) {
    return i < chars.size() && chars[i].kind == kind;
}

// The spreadsheet form: nothing but ASCII digits and "-".
bool PlainDigitsAndHyphens(const SjisString& line) {
    if (line.empty()) return false;
    for (char c : line)
        if (c != '-' && (c < '0' || c > '9')) return false;
    return true;
}

std::string PlainCode(const SjisString& line) {
    std::string code;
    int digits = 0;
    for (char c : line) {
        if (c == '-') continue;
        if (++digits > 7) return {};
        code += c;
        if (digits == 3) code += '-';
    }
    return code;
}

// A code found in a line: its characters first .. last (indexes) and its text.
struct Found {
    size_t first = 0;
    size_t last = 0;
    std::string code;
};

// The digits from i on (at most max + 1 of them, to tell a longer run).
size_t DigitRun(const std::vector<Char>& chars, size_t i) {
    size_t n = 0;
    while (IsKind(chars, i + n, Kind::Digit)) ++n;
    return n;
}

// A code that begins at character i (the start of a run of digits), or none.
bool CodeAt(const std::vector<Char>& chars, size_t i, Found& found) {
    size_t head = DigitRun(chars, i);
    size_t tailStart = 0;
    if (head == 7) {
        tailStart = i + 3;
    } else if (head == 3 &&
               (IsKind(chars, i + 3, Kind::Hyphen) || IsKind(chars, i + 3, Kind::Blank)) &&
               DigitRun(chars, i + 4) == 4) {
        tailStart = i + 4;
    } else {
        return false;
    }
    size_t last = tailStart + 3;
    // Part of a hyphenated number (045-123-4567): not a code.
    if (i >= 2 && chars[i - 1].kind == Kind::Hyphen && chars[i - 2].kind == Kind::Digit)
        return false;
    if (IsKind(chars, last + 1, Kind::Hyphen) && IsKind(chars, last + 2, Kind::Digit)) return false;
    found.first = i;
    found.last = last;
    found.code.clear();
    for (size_t k = i; k < i + 3; ++k) found.code += chars[k].digit;
    found.code += '-';
    for (size_t k = tailStart; k <= last; ++k) found.code += chars[k].digit;
    return true;
}

// Every standalone code of the line, in order.
std::vector<Found> CodesIn(const std::vector<Char>& chars) {
    std::vector<Found> codes;
    for (size_t i = 0; i < chars.size();) {
        if (chars[i].kind != Kind::Digit) {
            ++i;
            continue;
        }
        Found found;
        if (CodeAt(chars, i, found)) {
            codes.push_back(found);
            i = found.last + 1;
        } else {
            i += DigitRun(chars, i);
        }
    }
    return codes;
}

bool IsPostalMark(std::string_view text, const Char& c) {
    return c.len == 2 && static_cast<unsigned char>(text[c.pos]) == 0x81 &&
           static_cast<unsigned char>(text[c.pos + 1]) == 0xA7;  // 〒
}

}  // namespace

std::vector<SjisString> ClipboardInputLines(const SjisString& text) {
    std::vector<SjisString> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == SjisString::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    while (!lines.empty() && text::TrimBlanks(lines.back()).empty()) lines.pop_back();
    return lines;
}

std::string AutoSearchCode(const SjisString& line) {
    if (PlainDigitsAndHyphens(line)) return PlainCode(line);
    std::vector<Found> codes = CodesIn(Chars(line));
    if (codes.empty()) return {};
    for (const Found& other : codes)
        if (other.code != codes.front().code) return {};
    return codes.front().code;
}

SjisString DropLeadingCode(const SjisString& line) {
    std::vector<Char> chars = Chars(line);
    size_t i = 0;
    while (IsKind(chars, i, Kind::Blank)) ++i;
    if (i < chars.size() && IsPostalMark(line, chars[i])) ++i;
    while (IsKind(chars, i, Kind::Blank)) ++i;
    Found found;
    if (!IsKind(chars, i, Kind::Digit) || !CodeAt(chars, i, found)) return line;
    size_t rest = found.last + 1;
    // A code that runs on into the address (1050011-2) is not a leading code.
    if (IsKind(chars, rest, Kind::Hyphen) || IsKind(chars, rest, Kind::Digit)) return line;
    while (IsKind(chars, rest, Kind::Blank)) ++rest;
    if (rest >= chars.size()) return line;
    return line.substr(chars[rest].pos);
}

}  // namespace zelmora::address
