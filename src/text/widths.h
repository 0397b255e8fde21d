#pragma once
// Width conversions between half-width and full-width forms, and JIS <-> Shift_JIS codes.

#include <string>
#include <string_view>

#include "text/sjis_string.h"

namespace zelmora::text {

unsigned JisToSjis(unsigned jis);
unsigned SjisToJis(unsigned sjis);
// Half-width kana, ASCII letters, digits and punctuation to their full-width forms.
SjisString HalfToFull(std::string_view text);
// The normal form for comparing addresses: kana (hiragana too) to half-width katakana,
// full-width digits, letters and punctuation to ASCII; kanji untouched.
SjisString FullToHalf(std::string_view text);

}  // namespace zelmora::text
