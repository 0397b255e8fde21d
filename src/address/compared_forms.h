#pragma once
// The forms in which a written town and a dictionary's town are compared: whole-character
// tests, the text without brackets or notes, and a business address in one form.

#include <array>
#include <string_view>

#include "text/sjis_string.h"

namespace zelmora::address {

bool StartsWith(std::string_view text, std::string_view prefix);
// text ends with suffix, which begins on a character's first byte.
bool EndsWithChars(std::string_view text, std::string_view suffix);

// The text without ( and ).
SjisString WithoutBrackets(std::string_view text);
// The text without its bracketed notes (（札幌中央郵便局私書箱第２９号）).
SjisString WithoutNote(std::string_view text);
// A rewritten business town and block in one form for comparing: ｰ (ー) and ﾉ (の) between
// digits are hyphens, 25F･26F is 25･26F, one final hyphen is dropped.
SjisString BusinessForm(std::string_view rewritten);

// 大字 and 字, which the data does not write before its names.
const std::array<const SjisString*, 2>& Aza();

}  // namespace zelmora::address
