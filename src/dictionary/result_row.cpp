/*
 * Builds the TAB-separated result lines for general and business hits. Each line starts with a
 * kind digit and a six-digit running number, and every field after that is trimmed of blanks and
 * preceded by a TAB. ResultRowOf picks the layout from the entry's kind.
 */
#include "dictionary/result_row.h"

#include <cstdio>

#include "text/sjis.h"

namespace zelmora::dictionary {

namespace {

std::string Number(char kind, int number) {
    char buffer[16];
    // For example, kind '0' and number 42 give "0000042". Numbers above 999999 simply take more
    // digits, and the 16-byte buffer holds the kind, any int and the NUL.
    std::snprintf(buffer, sizeof buffer, "%c%06d", kind, number);
    return buffer;
}

void Add(SjisString& row, const SjisString& field) {
    row += '\t';
    row += text::TrimBlanks(field);
}

}  // namespace

SjisString GeneralResultRow(int number, const SjisString& code, const SjisString& prefecture,
                            const SjisString& city, const SjisString& town,
                            const SjisString& cityReading, const SjisString& townReading) {
    SjisString row = Number('0', number);
    Add(row, code), Add(row, prefecture), Add(row, city), Add(row, town);
    // The empty field sits in the column where a business row has its name, so both layouts keep
    // the same column positions.
    Add(row, ""), Add(row, cityReading), Add(row, townReading);
    return row;
}

SjisString BusinessResultRow(int number, const SjisString& code, const SjisString& prefecture,
                             const SjisString& city, const SjisString& townBlock,
                             const SjisString& name, const SjisString& nameReading) {
    SjisString row = Number('1', number);
    Add(row, code), Add(row, prefecture), Add(row, city), Add(row, townBlock);
    Add(row, name), Add(row, ""), Add(row, ""), Add(row, nameReading);
    return row;
}

SjisString ResultRowOf(const PostalEntry& e, int number) {
    // Only kind 1 gets the general layout; every other kind gets the business layout.
    if (e.kind == 1)
        return GeneralResultRow(number, e.code, e.prefecture, e.city, e.town, e.cityReading,
                                e.townReading);
    return BusinessResultRow(number, e.code, e.prefecture, e.city, e.townBlock, e.businessName,
                             e.businessReading);
}

}  // namespace zelmora::dictionary
