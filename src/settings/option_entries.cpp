/*
 * Holds the widget-free checks and conversions used when the options window's lists are edited.
 * Entry text is scanned byte by byte for control characters, and notation items are also scanned
 * for "#" and "$". Rule lines are joined and split at the first TABs, and list items are swapped
 * in place. The item box of a repeat notation, whose items are separated by kBoxItemSeparator, is
 * turned into editor rows and back.
 */
#include "settings/option_entries.h"

#include "settings/notation_lines.h"
#include "text/encoding.h"

namespace zelmora::settings {

using text::J;

EntryProblem CheckEntryText(std::string_view text) {
    // Control characters are single bytes below 0x20 or 0x7F; none is a second byte of a
    // double-byte character, which starts at 0x40.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return EntryProblem::ControlCharacter;
    return EntryProblem::None;
}

EntryProblem CheckNotationItemText(std::string_view text) {
    if (EntryProblem p = CheckEntryText(text); p != EntryProblem::None) return p;
    // "#" and "$" are bytes below 0x40, so a byte search cannot match them inside a double-byte
    // character.
    if (text.find_first_of("#$") != std::string_view::npos) return EntryProblem::NotationMark;
    return EntryProblem::None;
}

SjisString EntryProblemMessage(EntryProblem problem) {
    switch (problem) {
        case EntryProblem::None:
            return {};
        case EntryProblem::ControlCharacter:
            return J("タブや改行などの制御文字は使えません。");
        case EntryProblem::NotationMark:
            return J("「#」と「$」は使えません。");
    }
    // Reached only for a value outside the enum's three named values.
    return {};
}

SjisString RuleLine(std::string_view before, std::string_view after) {
    return SjisString(before) + '\t' + SjisString(after);
}

std::pair<SjisString, SjisString> SplitRuleLine(std::string_view line) {
    size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return {SjisString(line), {}};
    std::string_view rest = line.substr(tab + 1);
    // Anything from a second TAB on is dropped. For example, "a\tb\tc" gives {"a", "b"}.
    return {SjisString(line.substr(0, tab)), SjisString(rest.substr(0, rest.find('\t')))};
}

int MoveListItem(std::vector<SjisString>& items, int index, int delta) {
    int target = index + delta;
    int size = static_cast<int>(items.size());
    // A move past either end changes nothing. For example, index 0 with delta -1 gives target -1,
    // and 0 is returned.
    if (index < 0 || index >= size || target < 0 || target >= size) return index;
    std::swap(items[index], items[target]);
    return target;
}

std::vector<ItemRow> ItemRowsFromBox(std::string_view box) {
    std::vector<ItemRow> rows;
    // The editor gets one row with no choice to fill in.
    if (box.empty()) return {ItemRow{}};
    size_t from = 0;
    for (;;) {
        size_t at = box.find(kBoxItemSeparator, from);
        std::string_view item = box.substr(from, at == std::string_view::npos ? at : at - from);
        // Only a whole item "9" or "A" becomes a choice, so "99" stays text. An empty item between
        // two separators becomes a Text row with empty text.
        if (item == "9")
            rows.push_back({ItemChoice::Digit, {}});
        else if (item == "A")
            rows.push_back({ItemChoice::Letter, {}});
        else
            rows.push_back({ItemChoice::Text, SjisString(item)});
        if (at == std::string_view::npos) return rows;
        from = at + 1;
    }
}

SjisString BoxFromItemRows(const std::vector<ItemRow>& rows) {
    SjisString box;
    for (const auto& row : rows) {
        SjisString item;
        if (row.choice == ItemChoice::Digit) item = "9";
        if (row.choice == ItemChoice::Letter) item = "A";
        if (row.choice == ItemChoice::Text) item = row.text;
        // Rows with no choice and empty Text rows give an empty item, so they add neither an item
        // nor a separator.
        if (item.empty()) continue;
        if (!box.empty()) box += kBoxItemSeparator;
        box += item;
    }
    return box;
}

}  // namespace zelmora::settings
