#pragma once
// Character-wise helpers for Shift_JIS (CP932) byte strings. Positions and character
// numbers count from 1; 0 means "not found".

#include <stdexcept>
#include <string>
#include <string_view>

#include "text/sjis_string.h"

namespace zelmora::text {

// 0x81-0x9F and 0xE0-0xFC start a double-byte character.
inline bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// True when byte p (1-based) is the second byte of a double-byte character.
// Throws std::out_of_range("Illegal Index") when p is outside 1..length.
bool IsTrailByte(std::string_view text, size_t p);

// Character number of the first occurrence of pattern, tried at character starts only.
size_t CharPos(std::string_view pattern, std::string_view text);
// Byte offset (0-based) of the first occurrence of pattern that begins at a character
// start at or after byte from (itself a character start); npos when none or pattern is "".
size_t FindAtCharStart(std::string_view text, std::string_view pattern, size_t from = 0);
size_t CharCount(std::string_view text);
// Characters k .. k+n-1 (1-based) that exist.
SjisString CharCopy(std::string_view text, long k, long n);

// Half-width (0x20) and full-width (0x81 0x40) blanks, in any mixture.
void TrimLeftBlanks(SjisString& text);
void TrimRightBlanks(SjisString& text);
SjisString TrimBlanks(std::string_view text);
// The part of text that TrimBlanks keeps, without a copy.
std::string_view TrimmedBlanks(std::string_view text);

// Byte length of the longest prefix of text that is at most maxBytes long and does not
// end inside a double-byte character.
size_t FitWholeChars(std::string_view text, size_t maxBytes);

}  // namespace zelmora::text
