#pragma once
// The まとめてコピー text of one row built with a copy layout: the window's copy commands,
// its answers to other programs and the HTTP service give the same text.

#include <string_view>
#include <vector>

#include "dictionary/postal_lookup.h"
#include "text/sjis_string.h"

namespace zelmora::settings {

// One row as the result grid shows it: city, town and name join kanji and reading with "‥".
struct CopyRow {
    SjisString code, prefecture, city, town, name;
};

// kanji + "‥" + reading when there is a reading, else kanji; both trimmed of blanks.
SjisString JoinReading(std::string_view kanji, std::string_view reading);
// part 1: the text before the first "‥", part 2: after it ("" without one); trimmed.
SjisString SplitKanjiReading(std::string_view cell, int part);

// A postal-code lookup hit as the grid shows it.
CopyRow CopyRowOfPostalEntry(const dictionary::PostalEntry& entry);

// The tokens of layout (separated by single blanks; an empty token ends it) replaced by the
// row's fields; yHiphon leaves "-" out of the code; the omit list is applied to the town.
SjisString LayoutCopyText(const CopyRow& row, std::string_view layout, bool yHiphon,
                          const std::vector<SjisString>& omitList);

}  // namespace zelmora::settings
