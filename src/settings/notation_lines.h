#pragma once
// The repeat notations as the options window edits them: a stored line of ZEDOROR3.CFG
// (connector, kind, start part, repeat part, last part, separated by TAB; items joined
// by "#") against the five boxes of the window, and the display line of the list.

#include <string>
#include <string_view>

#include "text/sjis_string.h"

namespace zelmora::settings {

// Inside a box the items are separated by this character instead of "#".
inline constexpr char kBoxItemSeparator = '\x01';

// The connector box and the four item boxes; items separated by kBoxItemSeparator.
struct NotationBoxes {
    SjisString connector;
    SjisString leadIn;
    SjisString start;
    SjisString repeat;
    SjisString last;
    bool operator==(const NotationBoxes&) const = default;
};

// "～" makes a range notation; any other connector a separator (list) notation.
bool IsRangeConnector(std::string_view connector);

// The stored line of the boxes: connector, kind ("、" or "～"), the start part ("$#" and
// the start items, or the lead-in items, "#$#" and the start items), the repeat part (the
// last items again for a range) and the last part.
SjisString BuildNotationLine(const NotationBoxes& boxes);

// The boxes of a stored line: field 3 is split at its "$" (lead-in before it, start after
// it); a field 3 without "$" is all start. Missing fields give empty boxes.
NotationBoxes SplitNotationLine(std::string_view line);

// What the list shows for a stored line, such as 1・2・...・3丁目 or [第]1～2: "9" counts
// 1, 2, ... and "A" counts A, B, ...; a lead-in stands in brackets.
SjisString NotationDisplayLine(std::string_view line);

enum class NotationProblem {
    None,
    NoConnector,   // "区切り文字がありません"
    MissingItems,  // start and last (and repeat for a list) must be filled
};
// Whether the boxes make a notation that can be stored (a notation without a connector
// cannot split anything, whether added or changed).
NotationProblem CheckNotation(const NotationBoxes& boxes);
// The message of a problem, in CP932 ("" for None).
SjisString NotationProblemMessage(NotationProblem problem, const NotationBoxes& boxes);

}  // namespace zelmora::settings
