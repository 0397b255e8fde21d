/*
 * Builds the text that a copy of a grid row puts on the clipboard: a single field chosen by mode,
 * or a layout whose tokens are filled from the row. Cells that hold both a kanji form and a
 * reading are split at "‥", and the town text goes through the omit list.
 */
#include "app/copy_text.h"

#include "settings/omit_list.h"
#include "text/encoding.h"
#include "text/sjis.h"
#include "text/tstr.h"

namespace zelmora::app {

using text::J;

// Part 1 is the trimmed text before "‥" and any other part the text after it; a cell without "‥"
// is all part 1 and has an empty reading, so "千代田区‥ﾁﾖﾀﾞｸ" gives "千代田区" or "ﾁﾖﾀﾞｸ".
SjisString SplitKanjiReading(std::string_view cell, int part) {
    size_t at = text::FindAtCharStart(cell, J("‥"));
    if (at == std::string_view::npos) return part == 1 ? text::TrimBlanks(cell) : SjisString();
    if (part == 1) return text::TrimBlanks(cell.substr(0, at));
    return text::TrimBlanks(cell.substr(at + J("‥").size()));
}

namespace {

SjisString WithoutHyphens(const SjisString& code) {
    SjisString out;
    for (char c : code)
        if (c != '-') out += c;
    return out;
}

SjisString LayoutText(const GridRow& row, const CopyOptions& options) {
    // Here the omit list acts on the whole town cell before it is split, whereas kCopyTown applies
    // it to the kanji part only.
    SjisString town = settings::ApplyOmitList(row.town, options.omitList);
    SjisString out;
    for (const auto& token : text::SplitFields(options.layout, " ")) {
        // The first empty field ends the layout and the tokens after it are dropped; an unknown
        // token adds nothing.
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
            out += options.yHiphon ? WithoutHyphens(row.code) : row.code;
        else if (token == J("事"))
            out += SplitKanjiReading(row.name, 1);
        else if (token == J("(事)"))
            out += SplitKanjiReading(row.name, 2);
        else if (token == "<TAB>")
            out += '\t';
    }
    return out;
}

}  // namespace

SjisString BuildCopyText(const GridRow& row, int mode, const CopyOptions& options) {
    switch (mode) {
        case kCopyLayout:
            return LayoutText(row, options);
        case kCopyCode:
            return row.code;
        case kCopyPrefecture:
            return row.prefecture;
        case kCopyCity:
            return SplitKanjiReading(row.city, 1);
        case kCopyCityReading:
            return SplitKanjiReading(row.city, 2);
        case kCopyTown:
            return settings::ApplyOmitList(SplitKanjiReading(row.town, 1), options.omitList);
        case kCopyTownReading: {
            SjisString reading = SplitKanjiReading(row.town, 2);
            // The reading ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ gives an empty text instead of itself.
            return reading == J("ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ") ? SjisString() : reading;
        }
        case kCopyName:
            return SplitKanjiReading(row.name, 1);
        case kCopyNameReading:
            return SplitKanjiReading(row.name, 2);
        default:
            return {};
    }
}

}  // namespace zelmora::app
