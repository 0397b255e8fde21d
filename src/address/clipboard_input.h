#pragma once
// How the clipboard auto-search reads a copied text: the lines of a copy, the postal code
// in a line, and an address that begins with its code. CP932 in, no Qt.

#include <string>
#include <vector>

#include "text/sjis_string.h"

namespace zelmora::address {

// The lines of a copy, cut at CR LF, CR or LF. The line end of the last line (a
// spreadsheet cell has one) gives no line of its own; empty lines in between stay, so that
// line-by-line answers line up with the copied rows. No line at all for a blank copy.
std::vector<SjisString> ClipboardInputLines(const SjisString& text);

// The postal code of one line as the postal-code field takes it ("NNN-NNNN"), or "":
// - a line of ASCII digits and "-" only: its digits, a "-" after the third (hyphens
//   anywhere are skipped, fewer than seven digits search a prefix); more than seven
//   digits are no code;
// - any other line: a code of three and four digits (ASCII or full-width, joined by a
//   hyphen form, a blank or nothing, "〒" before it or not) that stands alone, neither
//   part of a longer number nor of a hyphenated one such as a telephone number; a line
//   with two different codes has none.
std::string AutoSearchCode(const SjisString& line);

// An address line without the code that leads it ("〒105-0011 東京都港区…" gives
// "東京都港区…"); other lines come back unchanged.
SjisString DropLeadingCode(const SjisString& line);

}  // namespace zelmora::address
