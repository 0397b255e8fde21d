#pragma once
// The text that a copy command puts on the clipboard for one result row. No Qt here.

#include <string>
#include <string_view>
#include <vector>

#include "address/grid_rows.h"

namespace zelmora::address {

// The copy modes of the pop-up menu, in menu order.
enum CopyMode {
    kCopyLayout = 0,       // まとめてコピー
    kCopyCode = 1,         // 郵便番号
    kCopyPrefecture = 2,   // 都道府県名
    kCopyCity = 3,         // 市区町村名
    kCopyCityReading = 4,  // 市区町村名(読み)
    kCopyTown = 5,         // 町域等
    kCopyTownReading = 6,  // 町域等(読み)
    kCopyName = 7,         // 事業所名
    kCopyNameReading = 8,  // 事業所名(読み)
};

// What the layout copy needs besides the row.
struct CopyOptions {
    SjisString layout;  // CopyLayout tokens separated by single blanks
    bool yHiphon = false;
    std::vector<SjisString> omitList;
};

// part 1: the text before the first "‥", part 2: after it ("" without one); trimmed.
SjisString SplitKanjiReading(std::string_view cell, int part);

// The clipboard text of row for mode (0..8); may be empty.
SjisString BuildCopyText(const GridRow& row, int mode, const CopyOptions& options);

}  // namespace zelmora::address
