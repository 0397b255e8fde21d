/*
 * Helpers for comparing CP932 address text: a byte prefix test, a suffix test, removal of brackets
 * or bracketed notes, and rewriting a business address into the form it is compared in. The
 * stripping and rewriting functions step through the text one character at a time, taking two
 * bytes after a lead byte, so a trail byte is never tested alone.
 */
#include "address/compared_forms.h"

#include "text/encoding.h"
#include "text/sjis.h"
#include "text/widths.h"

namespace zelmora::address {

using text::J;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// An equal or empty suffix skips the text::IsTrailByte test that the other matches must also pass.
bool EndsWithChars(std::string_view text, std::string_view suffix) {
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

// Nested notes are dropped whole because depth is counted, so 梅田（１０Ｆ（東））ビル gives 梅田ビル. A close
// bracket with no open one is kept, and an open bracket that is never closed drops the rest of the
// text.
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

SjisString BusinessForm(std::string_view t) {
    static const SjisString no = text::FullToHalf(J("の")), bar = text::FullToHalf(J("ー")),
                            dot = text::FullToHalf(J("・"));
    auto digit = [&](size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
    SjisString out;
    for (size_t i = 0; i < t.size();) {
        // This checks the output written so far, not t, so a hyphen that has just been written
        // does not count as a digit.
        bool afterDigit = !out.empty() && out.back() >= '0' && out.back() <= '9';
        if (afterDigit &&
            (t.compare(i, no.size(), no) == 0 || t.compare(i, bar.size(), bar) == 0) &&
            digit(i + (t.compare(i, no.size(), no) == 0 ? no.size() : bar.size()))) {
            i += t.compare(i, no.size(), no) == 0 ? no.size() : bar.size();
            out += '-';
            continue;
        }
        // Of 10F･11F only the last F stays, giving 10･11F.
        if (afterDigit && (t[i] == 'F' || t[i] == 'f') && t.compare(i + 1, dot.size(), dot) == 0 &&
            digit(i + 1 + dot.size())) {
            ++i;  // the F of all floors but the last
            continue;
        }
        size_t len = text::IsLeadByte(t[i]) && i + 1 < t.size() ? 2 : 1;
        out.append(t.substr(i, len));
        i += len;
    }
    // A final hyphen in the input is dropped here, so 1-2- is compared as 1-2.
    if (!out.empty() && out.back() == '-') out.pop_back();
    return out;
}

// 大字 is listed before 字, which it contains. The array is made once and lives as long as the
// program.
const std::array<const SjisString*, 2>& Aza() {
    static const std::array<const SjisString*, 2> words = {&J("大字"), &J("字")};
    return words;
}

}  // namespace zelmora::address
