/*
 * Builds the copy text of one result row. CopyRowOfPostalEntry turns a lookup hit into grid cells,
 * with JoinReading packing kanji and reading into one cell around "‥"; LayoutCopyText then walks
 * the layout tokens, splitting those cells again with SplitKanjiReading and appending the field
 * each token names. The omit list touches only the town, before it is split.
 */
#include "settings/copy_text.h"

#include "settings/omit_list.h"
#include "text/encoding.h"
#include "text/fields.h"
#include "text/sjis.h"

namespace zelmora::settings {

using text::J;
using text::TrimBlanks;

SjisString JoinReading(std::string_view kanji, std::string_view reading) {
    SjisString joined = TrimBlanks(kanji);
    SjisString trimmedReading = TrimBlanks(reading);
    // Without a reading no separator is added: "千代田区" and "" give "千代田区", with "チヨダク" they give
    // "千代田区‥チヨダク".
    if (!trimmedReading.empty()) joined += J("‥") + trimmedReading;
    return joined;
}

SjisString SplitKanjiReading(std::string_view cell, int part) {
    size_t at = text::FindAtCharStart(cell, J("‥"));
    // A cell without the separator is all kanji and has an empty reading.
    if (at == std::string_view::npos) return part == 1 ? TrimBlanks(cell) : SjisString();
    if (part == 1) return TrimBlanks(cell.substr(0, at));
    // The reading starts after the separator's full byte length, not one byte past it.
    return TrimBlanks(cell.substr(at + J("‥").size()));
}

CopyRow CopyRowOfPostalEntry(const dictionary::PostalEntry& entry) {
    CopyRow row;
    row.code = TrimBlanks(entry.code);
    row.prefecture = TrimBlanks(entry.prefecture);
    row.city = JoinReading(entry.city, entry.cityReading);
    // Kind 1 entries carry a town with its reading; every other kind takes townBlock as the town,
    // with no reading, and fills the name from the business name and reading.
    if (entry.kind == 1) {
        row.town = JoinReading(entry.town, entry.townReading);
    } else {
        row.town = TrimBlanks(entry.townBlock);
        row.name = JoinReading(entry.businessName, entry.businessReading);
    }
    return row;
}

namespace {

SjisString WithoutHyphens(const SjisString& code) {
    SjisString out;
    // '-' is below 0x40, so in CP932 it never occurs as the second byte of a double-byte character
    // and can be dropped byte by byte.
    for (char c : code)
        if (c != '-') out += c;
    return out;
}

}  // namespace

SjisString LayoutCopyText(const CopyRow& row, std::string_view layout, bool yHiphon,
                          const std::vector<SjisString>& omitList) {
    // Applied once before the loop, so the kanji and reading tokens of the town both see the same
    // shortened text.
    SjisString town = ApplyOmitList(row.town, omitList);
    SjisString out;
    for (const auto& token : text::SplitFields(layout, " ")) {
        // An empty token, as a doubled blank gives, ends the layout: "県  市" copies only the
        // prefecture.
        if (token.empty()) break;
        if (token == J("県"))
            out += row.prefecture;
        else if (token == J("市"))
            out += SplitKanjiReading(row.city, 1);
        else if (token == J("(市)"))
            out += SplitKanjiReading(row.city, 2);
        else if (token == J("町"))
            out += SplitKanjiReading(town, 1);
        else if (token == J("(町)"))
            out += SplitKanjiReading(town, 2);
        else if (token == J("〒"))
            out += yHiphon ? WithoutHyphens(row.code) : row.code;
        else if (token == J("事"))
            out += SplitKanjiReading(row.name, 1);
        else if (token == J("(事)"))
            out += SplitKanjiReading(row.name, 2);
        else if (token == "<TAB>")
            out += '\t';
    }
    return out;
}

}  // namespace zelmora::settings
