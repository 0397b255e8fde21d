/*
 * Decides which keys the postal-code field takes, rebuilds its text as NNN-NNNN, derives the
 * search prefix from that text and pulls a whole code out of pasted CP932 text. The output of
 * NormalizePostalField feeds PostalSearchPrefix, and IsSearchablePrefix judges that prefix;
 * WholePostalCode splits the paste into characters and reads each digit through PostalDigit.
 */
#include "dictionary/postal_field.h"

#include <vector>

#include "text/sjis.h"

namespace zelmora::dictionary {

bool AcceptPostalKey(char key, const PostalFieldText& field) {
    // Caret 3 is just before the hyphen of a normalised text, between the third digit and the
    // hyphen.
    if (key >= '0' && key <= '9') return field.caret != 3;
    if (key != kBackspace) return false;
    if (field.selection != 0) return true;
    // A caret at 0 has nothing in front of it, so Backspace passes.
    int before = field.caret - 1;
    return !(before >= 0 && before < static_cast<int>(field.text.size()) &&
             field.text[before] == '-');
}

PostalFieldText NormalizePostalField(const PostalFieldText& field) {
    std::string digits;
    for (char c : field.text)
        if (c != '-' && c != ' ') digits += c;
    // Example: "12" gives "12 -"; "12345678" gives "123-4567", with the eighth digit dropped.
    std::string head = digits.substr(0, 3);
    head.resize(3, ' ');
    PostalFieldText out;
    out.text = head + "-" + (digits.size() > 3 ? digits.substr(3, 4) : std::string());
    out.caret = field.caret == 3 ? 4 : field.caret;
    // Example: caret 7 over the rebuilt "12 -" is clamped to 4.
    if (out.caret > static_cast<int>(out.text.size()))
        out.caret = static_cast<int>(out.text.size());
    out.selection = field.selection;
    return out;
}

std::string PostalSearchPrefix(std::string_view normalized) {
    // Example: "12 -" gives "12", "123-" gives "123", and "123-45" stays as it is.
    size_t end = normalized.size();
    while (end > 0 && (normalized[end - 1] == '-' || normalized[end - 1] == ' ')) --end;
    return std::string(normalized.substr(0, end));
}

bool IsSearchablePrefix(std::string_view prefix) {
    // Length 3 is "123"; lengths 5 to 8 are "123-4" to "123-4567".
    return prefix.size() == 3 || (prefix.size() >= 5 && prefix.size() <= 8);
}

char PostalDigit(std::string_view c) {
    if (c.size() == 1 && c[0] >= '0' && c[0] <= '9') return c[0];
    // Full-width ０ to ９: 0x824F to 0x8258.
    if (c.size() == 2 && static_cast<unsigned char>(c[0]) == 0x82) {
        auto trail = static_cast<unsigned char>(c[1]);
        if (trail >= 0x4F && trail <= 0x58) return static_cast<char>('0' + (trail - 0x4F));
    }
    return 0;
}

namespace {

bool IsPostalHyphen(std::string_view c) {
    return c == "-" || c == "\x81\x7C";  // "-" or "－"
}

bool IsBlankOrLineEnd(std::string_view c) {
    return c == " " || c == "\t" || c == "\r" || c == "\n" || c == "\x81\x40";  // "　" too
}

// The CP932 characters of a text, each one or two bytes.
std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> chars;
    for (size_t p = 0; p < text.size();) {
        // A lead byte that ends the text is taken alone, so no character runs past the end.
        size_t n =
            text::IsLeadByte(static_cast<unsigned char>(text[p])) && p + 1 < text.size() ? 2 : 1;
        chars.push_back(text.substr(p, n));
        p += n;
    }
    return chars;
}

}  // namespace

std::string WholePostalCode(std::string_view sjis) {
    std::vector<std::string_view> chars = Characters(sjis);
    size_t begin = 0, end = chars.size();
    while (begin < end && IsBlankOrLineEnd(chars[begin])) ++begin;
    while (end > begin && IsBlankOrLineEnd(chars[end - 1])) --end;
    if (begin < end && chars[begin] == "\x81\xA7") {  // 〒, maybe followed by a blank
        ++begin;
        while (begin < end && IsBlankOrLineEnd(chars[begin])) ++begin;
    }
    std::string digits;
    bool hyphen = false;
    // One hyphen is allowed, and only right after the third digit: "1234-567" and "1234567-" give
    // "".
    for (size_t i = begin; i < end; ++i) {
        if (char d = PostalDigit(chars[i])) {
            digits += d;
        } else if (IsPostalHyphen(chars[i]) && digits.size() == 3 && !hyphen) {
            hyphen = true;
        } else {
            return "";
        }
    }
    // Example: "〒 123－4567\r\n" gives "1234567".
    return digits.size() == 7 ? digits : "";
}

}  // namespace zelmora::dictionary
