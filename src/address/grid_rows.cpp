/*
 * Turns lookup hits and search result lines into grid rows of trimmed cells with the key that
 * orders them; it also formats counts and cuts cell text into drawn lines without splitting a
 * double-byte character.
 */
#include "address/grid_rows.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "settings/copy_text.h"
#include "text/encoding.h"
#include "text/fields.h"
#include "text/sjis.h"

namespace zelmora::address {

using text::TrimBlanks;

SjisString JoinReading(std::string_view kanji, std::string_view reading) {
    return settings::JoinReading(kanji, reading);
}

SjisString KindKey(int kind, long number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06ld", number);
    // Kind 2 gives "1" and every other kind "0": kind 2 with number 42 gives "1000042", so as
    // strings the keys put general rows before business ones and, up to six digits, order each
    // group by number.
    return (kind == 2 ? "1" : "0") + std::string(digits);
}

// The cells are those the copy text is built from; the grid adds the row's key.
GridRow RowOfPostalEntry(const dictionary::PostalEntry& entry) {
    settings::CopyRow cells = settings::CopyRowOfPostalEntry(entry);
    return GridRow{std::move(cells.code), std::move(cells.prefecture),
                   std::move(cells.city), std::move(cells.town),
                   std::move(cells.name), KindKey(entry.kind, entry.recordNumber)};
}

GridRow RowOfCityEntry(const address::CityEntry& entry, std::string_view prefecture,
                       std::string_view city, long rowNumber) {
    GridRow row;
    row.code = TrimBlanks(entry.code);
    row.prefecture = TrimBlanks(prefecture);
    row.city = TrimBlanks(city);
    row.town = JoinReading(entry.town, entry.townReading);
    row.name = JoinReading(entry.businessName, entry.businessReading);
    row.key = KindKey(entry.kind, rowNumber);
    return row;
}

GridRow RowOfResultLine(std::string_view line) {
    auto fields = text::SplitFields(line, "\t");
    auto field = [&](size_t k) {
        // Fields are 1-based; a field past the end of the line reads as empty.
        return k <= fields.size() ? std::string_view(fields[k - 1]) : std::string_view();
    };
    GridRow row;
    row.key = SjisString(field(1));
    row.code = SjisString(field(2));
    row.prefecture = SjisString(field(3));
    // Line fields: 1 key, 2 code, 3 prefecture, 4-6 city, town and name in kanji, 7-9 their
    // readings.
    row.city = JoinReading(field(4), field(7));
    row.town = JoinReading(field(5), field(8));
    row.name = JoinReading(field(6), field(9));
    return row;
}

void SortRowsByKey(std::vector<GridRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const GridRow& a, const GridRow& b) { return a.key < b.key; });
}

std::string FormatThousands(long n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits after it: 1234567
        // gets commas before the 2 and the 5, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

namespace {

size_t CharLength(std::string_view text, size_t at) {
    // A lead byte with no byte after it counts as one byte.
    return text::IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// Bytes of the next line of text from byte from, when the rest does not fit.
size_t LineLength(std::string_view text, size_t from, size_t bytesPerLine) {
    // At 10 bytes a line take is 9, unless the walk over whole characters lands on byte 8 with a
    // double-byte character, which fills bytes 8 and 9 and gives 10; 9 never cuts a character,
    // since a character starting at byte 7 ends with byte 8.
    size_t take = bytesPerLine >= 1 ? bytesPerLine - 1 : 0;
    if (bytesPerLine >= 2) {
        size_t secondLast = from + bytesPerLine - 2;
        for (size_t i = from; i <= secondLast; i += CharLength(text, i))
            if (i == secondLast && CharLength(text, i) == 2) take = bytesPerLine;
    }
    // With 0 or 1 bytes a line take is 0, so each line holds one whole character.
    return std::max(take, CharLength(text, from));
}

}  // namespace

std::vector<SjisString> WrapCellText(std::string_view text, int bytesPerLine) {
    std::vector<SjisString> lines;
    size_t perLine = bytesPerLine > 0 ? static_cast<size_t>(bytesPerLine) : 0;
    for (size_t from = 0; from < text.size();) {
        size_t rest = text.size() - from;
        size_t take = rest <= perLine ? rest : LineLength(text, from, perLine);
        lines.emplace_back(text.substr(from, take));
        from += take;
    }
    return lines;
}

}  // namespace zelmora::address
