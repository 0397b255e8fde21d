#pragma once
// Splitting lines into fields and stripping quotes. Stateless free functions.

#include <string>
#include <string_view>
#include <vector>

#include "text/sjis_string.h"

namespace zelmora::text {

// Field k (1-based) of text cut at every separator; empty fields count; k = 0 or beyond
// the last field gives "". Separators are matched as whole characters, left to right.
SjisString GetField(std::string_view text, std::string_view separator, size_t k);
size_t FieldCount(std::string_view text, std::string_view separator);
// All fields at once (same rules as GetField), for callers that need several.
std::vector<std::string_view> SplitFields(std::string_view text, std::string_view separator);
// One double quote off the start and one off the end, each if present.
SjisString StripQuotes(std::string_view text);
// Deletes every occurrence of sub, searching again from the start until none is left.
SjisString RemoveAll(std::string_view text, std::string_view sub);
// Cuts trailing spaces and NULs of a NUL-terminated buffer; the first byte is kept.
void TrimBufferRight(char* buffer);

}  // namespace zelmora::text
