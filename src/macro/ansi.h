#pragma once
// CP932 case mapping and comparison as the macro built-ins see them. Double-byte
// characters are kept whole: a trail byte that looks like an ASCII letter is never changed.

#include <string>
#include <string_view>

namespace zelmora::macro {

// ASCII letters, full-width Latin, Greek and Cyrillic letters; everything else unchanged.
std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);
// Equal after AnsiUpperCase.
bool AnsiSameText(std::string_view a, std::string_view b);
// Word-sort order: letters compare without regard to case first, then a lower-case
// letter sorts before its upper-case form; other characters by their CP932 code.
// Answers -1, 0 or 1.
int AnsiCompareStr(std::string_view a, std::string_view b);

}  // namespace zelmora::macro
