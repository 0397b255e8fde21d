#include "text/fields.h"

#include <cstring>

#include "text/sjis.h"

namespace zelmora::text {

namespace {

bool SeparatorAt(std::string_view text, size_t i, std::string_view separator) {
    return !separator.empty() && text[i] == separator[0] &&
           text.compare(i, separator.size(), separator) == 0;
}

}  // namespace

std::vector<std::string_view> SplitFields(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (SeparatorAt(text, i, separator)) {
            fields.push_back(text.substr(start, i - start));
            i += separator.size();
            start = i;
        } else {
            i += (IsLeadByte(text[i]) && i + 1 < text.size()) ? 2 : 1;
        }
    }
    fields.push_back(text.substr(start));
    return fields;
}

SjisString GetField(std::string_view text, std::string_view separator, size_t k) {
    if (k == 0) return {};
    // The fields as SplitFields cuts them, walked only as far as field k: a list's answers
    // read an early field of every row.
    size_t field = 1, start = 0, i = 0;
    while (i < text.size()) {
        if (SeparatorAt(text, i, separator)) {
            if (field == k) return SjisString(text.substr(start, i - start));
            ++field;
            i += separator.size();
            start = i;
        } else {
            i += (IsLeadByte(text[i]) && i + 1 < text.size()) ? 2 : 1;
        }
    }
    return field == k ? SjisString(text.substr(start)) : SjisString();
}

size_t FieldCount(std::string_view text, std::string_view separator) {
    return SplitFields(text, separator).size();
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
