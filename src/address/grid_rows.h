#pragma once
// The rows of the result grid as core text: what each cell holds, the hidden KindKey
// that orders them, and the line cutting of the cell drawing. No Qt here.

#include <string>
#include <string_view>
#include <vector>

#include "address/name_search.h"
#include "dictionary/postal_lookup.h"
#include "text/sjis_string.h"

namespace zelmora::address {

// One result row. city, town and name join kanji and reading with "‥".
struct GridRow {
    SjisString code, prefecture, city, town, name;
    SjisString key;  // "0" general / "1" business + six digits
};

// kanji + "‥" + reading when there is a reading, else kanji; both trimmed of blanks.
SjisString JoinReading(std::string_view kanji, std::string_view reading);
// "0" (kind 1) or "1" (kind 2) followed by number as six digits.
SjisString KindKey(int kind, long number);

// A PostalLookup hit; the key carries its record number.
GridRow RowOfPostalEntry(const dictionary::PostalEntry& entry);
// A CityEntries hit of the listed prefecture and city; the key carries the row number.
GridRow RowOfCityEntry(const address::CityEntry& entry, std::string_view prefecture,
                       std::string_view city, long rowNumber);
// A ResultRow line of a search.
GridRow RowOfResultLine(std::string_view line);

// Stable ascending order of the keys (equal keys keep their order).
void SortRowsByKey(std::vector<GridRow>& rows);

// n with thousands separators ("#,###"): 2001 -> "2,001".
std::string FormatThousands(long n);

// The drawn lines of a cell text at bytesPerLine bytes a line: a line that does not end
// the text takes bytesPerLine bytes when a double-byte character fills its last two, else
// one byte less; every line takes at least one whole character.
std::vector<SjisString> WrapCellText(std::string_view text, int bytesPerLine);

}  // namespace zelmora::address
