/*
 * Picks the clipboard text of one grid row for a copy mode: the layout mode hands all five cells
 * to the settings layout builder, and each other mode takes a single cell, split into kanji or
 * reading where the cell joins both.
 */
#include "address/copy_text.h"

#include "settings/copy_text.h"
#include "settings/omit_list.h"
#include "text/encoding.h"

namespace zelmora::address {

using text::J;

SjisString SplitKanjiReading(std::string_view cell, int part) {
    return settings::SplitKanjiReading(cell, part);
}

SjisString BuildCopyText(const GridRow& row, int mode, const CopyOptions& options) {
    switch (mode) {
        case kCopyLayout:
            return settings::LayoutCopyText(
                {row.code, row.prefecture, row.city, row.town, row.name}, options.layout,
                options.yHiphon, options.omitList);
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
            // A town whose reading is exactly this fixed text copies as empty, so that reading
            // never reaches the clipboard.
            return reading == J("ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ") ? SjisString() : reading;
        }
        case kCopyName:
            return SplitKanjiReading(row.name, 1);
        case kCopyNameReading:
            return SplitKanjiReading(row.name, 2);
        // Any mode outside 0..8 copies nothing.
        default:
            return {};
    }
}

}  // namespace zelmora::address
