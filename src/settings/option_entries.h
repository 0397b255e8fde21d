#pragma once
// The editing rules of the options window's lists that do not depend on widgets: what an
// entry box may hold, rule lines, moving a chosen copy item, and the rows of the item
// editor of a repeat notation.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/sjis_string.h"

namespace zelmora::settings {

// What an entry box may not hold: a TAB, a line end or another control character would
// split or end the CFG line it is stored in; "#" and "$" inside a notation item would be
// read back as item separator and lead-in end.
enum class EntryProblem { None, ControlCharacter, NotationMark };
EntryProblem CheckEntryText(std::string_view text);
EntryProblem CheckNotationItemText(std::string_view text);
// The message of a problem, in CP932 ("" for None).
SjisString EntryProblemMessage(EntryProblem problem);

// A rule line: before, TAB, after. Split: field 1 up to the first TAB, field 2 up to a
// second TAB or the end (a line without TAB has an empty replacement).
SjisString RuleLine(std::string_view before, std::string_view after);
std::pair<SjisString, SjisString> SplitRuleLine(std::string_view line);

// The connector box takes at most two bytes: one double-byte character or two single-byte
// ones.
inline constexpr size_t kMaxConnectorBytes = 2;

// Moves items[index] one place up (delta -1) or down (+1); returns its new index, which is
// index itself at either end or for an index outside the list.
int MoveListItem(std::vector<SjisString>& items, int index, int delta);

// One row of the item editor: a choice and, for "任意の文字", its text.
enum class ItemChoice { None, Digit, Letter, Text };
struct ItemRow {
    ItemChoice choice = ItemChoice::None;
    SjisString text;
    bool operator==(const ItemRow&) const = default;
};
// The rows of a box (items separated by code 1); an empty box gives one empty row.
std::vector<ItemRow> ItemRowsFromBox(std::string_view box);
// The box text of rows: "9", "A" or the text, separated by code 1. Rows without a choice,
// and text rows without text (they would store an empty item), are left out.
SjisString BoxFromItemRows(const std::vector<ItemRow>& rows);

}  // namespace zelmora::settings
