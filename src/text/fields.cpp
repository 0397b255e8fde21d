#include "text/fields.h"

#include <cstring>

#include "text/sjis.h"

namespace zelmora::text {

namespace {

bool SeparatorAt(std::string_view text, size_t i, std::string_view separator) {
    return !separator.empty() && text[i] == separator[0] &&
           text.compare(i, separator.size(), separator) == 0;
}

// The end of the field that starts at start: the separator that follows it, or the end of
// text. Double-byte characters are stepped over whole.
size_t FieldEnd(std::string_view text, size_t start, std::string_view separator) {
    size_t i = start;
    while (i < text.size() && !SeparatorAt(text, i, separator))
        i += (IsLeadByte(text[i]) && i + 1 < text.size()) ? 2 : 1;
    return i;
}

}  // namespace

std::vector<std::string_view> SplitFields(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        size_t end = FieldEnd(text, start, separator);
        fields.push_back(text.substr(start, end - start));
        if (end == text.size()) return fields;
        start = end + separator.size();
    }
}

SjisString GetField(std::string_view text, std::string_view separator, size_t k) {
    if (k == 0) return {};
    // Walked only as far as field k: a list's answers read an early field of every row.
    for (size_t field = 1, start = 0;; ++field) {
        size_t end = FieldEnd(text, start, separator);
        if (field == k) return SjisString(text.substr(start, end - start));
        if (end == text.size()) return {};
        start = end + separator.size();
    }
}

size_t FieldCount(std::string_view text, std::string_view separator) {
    size_t count = 1;
    for (size_t end = FieldEnd(text, 0, separator); end < text.size();
         end = FieldEnd(text, end + separator.size(), separator))
        ++count;
    return count;
}

SjisString StripQuotes(std::string_view text) {
    if (!text.empty() && text.front() == '"') text.remove_prefix(1);
    if (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return SjisString(text);
}

SjisString RemoveAll(std::string_view text, std::string_view sub) {
    SjisString out(text);
    if (sub.empty()) return out;
    // A byte search could cut a character and leave half of it behind.
    for (size_t at; (at = FindAtCharStart(out, sub)) != SjisString::npos;)
        out.erase(at, sub.size());
    return out;
}

void TrimBufferRight(char* buffer) {
    size_t n = std::strlen(buffer);
    if (n == 0) return;
    size_t i = n - 1;
    while (i > 0 && (buffer[i] == ' ' || buffer[i] == '\0')) --i;
    buffer[i + 1] = '\0';
}

}  // namespace zelmora::text
