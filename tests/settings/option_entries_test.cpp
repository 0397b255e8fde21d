/*
 * Tests the helpers behind the option entries: which texts CheckEntryText and
 * CheckNotationItemText refuse, how rule lines split at a tab, how MoveListItem moves one item
 * within the list's bounds, and how item rows convert to and from a box. Inputs are SJIS strings
 * built with J, so multi-byte characters reach the checks as their raw bytes.
 */
#include "settings/option_entries.h"

#include <gtest/gtest.h>

#include "settings/notation_lines.h"
#include "text/encoding.h"

namespace zelmora::settings {
namespace {

using text::J;

// Both checks refuse control bytes such as tab, CR, LF, NUL and 0x01. "#" and "$" are refused only
// as notation items, because they are marks in the stored notation line.
TEST(OptionEntries, EntryTextsThatWouldBreakALineAreRefused) {
    struct Case {
        std::string text;
        EntryProblem entry;
        EntryProblem item;
    } cases[] = {
        {J("大字"), EntryProblem::None, EntryProblem::None},
        {J("ソ"), EntryProblem::None, EntryProblem::None},  // second byte 0x5C
        {J("　"), EntryProblem::None, EntryProblem::None},
        {"", EntryProblem::None, EntryProblem::None},
        {J("大\t字"), EntryProblem::ControlCharacter, EntryProblem::ControlCharacter},
        {J("大字\r\n"), EntryProblem::ControlCharacter, EntryProblem::ControlCharacter},
        {J("大字\n"), EntryProblem::ControlCharacter, EntryProblem::ControlCharacter},
        {std::string("a\0b", 3), EntryProblem::ControlCharacter, EntryProblem::ControlCharacter},
        {"\x01", EntryProblem::ControlCharacter, EntryProblem::ControlCharacter},
        {J("第#"), EntryProblem::None, EntryProblem::NotationMark},
        {"$", EntryProblem::None, EntryProblem::NotationMark},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckEntryText(c.text), c.entry) << text::SjisToUtf8(c.text);
        EXPECT_EQ(CheckNotationItemText(c.text), c.item) << text::SjisToUtf8(c.text);
    }
    EXPECT_FALSE(EntryProblemMessage(EntryProblem::ControlCharacter).empty());
    EXPECT_FALSE(EntryProblemMessage(EntryProblem::NotationMark).empty());
}

// Only the first tab splits the line: "a\tb\tc" gives "a" and "b", and the part after the second
// tab is dropped. A line with no tab is entirely the part before it.
TEST(OptionEntries, RuleLinesSplitAtTheFirstTab) {
    struct Case {
        const char* line;
        const char* before;
        const char* after;
    } cases[] = {
        {"ヶ\tケ", "ヶ", "ケ"}, {"大字\t", "大字", ""}, {"\t字", "", "字"},
        {"大字", "大字", ""},   {"a\tb\tc", "a", "b"},  {"", "", ""},
    };
    for (const auto& c : cases) {
        auto [before, after] = SplitRuleLine(J(c.line));
        EXPECT_EQ(before, J(c.before)) << c.line;
        EXPECT_EQ(after, J(c.after)) << c.line;
    }
    // The tab is written even when the second part is empty.
    EXPECT_EQ(RuleLine(J("大字"), ""), J("大字\t"));
}

// The result is the index the item ends at. At either end the list stays unchanged and the same
// index comes back, and an index outside the list (-1 or 3) is returned untouched.
TEST(OptionEntries, MoveListItemStopsAtTheEnds) {
    struct Case {
        int index, delta;
        int moved;
        std::vector<std::string> after;
    } cases[] = {
        {1, -1, 0, {"b", "a", "c"}}, {1, +1, 2, {"a", "c", "b"}},   {0, -1, 0, {"a", "b", "c"}},
        {2, +1, 2, {"a", "b", "c"}}, {-1, +1, -1, {"a", "b", "c"}}, {3, -1, 3, {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> items = {"a", "b", "c"};
        EXPECT_EQ(MoveListItem(items, c.index, c.delta), c.moved) << c.index << c.delta;
        EXPECT_EQ(items, c.after);
    }
}

TEST(OptionEntries, ItemRowsOfABoxAndBack) {
    const char sep = kBoxItemSeparator;
    using enum ItemChoice;
    std::vector<ItemRow> rows = ItemRowsFromBox(J("第") + sep + "9" + sep + "A");
    std::vector<ItemRow> expected = {{Text, J("第")}, {Digit, ""}, {Letter, ""}};
    EXPECT_EQ(rows, expected);
    // An empty box still yields one default row.
    EXPECT_EQ(ItemRowsFromBox(""), std::vector<ItemRow>{ItemRow{}});

    struct Case {
        std::vector<ItemRow> rows;
        std::string box;
    } cases[] = {
        {{{Digit, ""}, {Text, J("丁目")}}, "9" + std::string(1, sep) + J("丁目")},
        // Rows without a choice, and text rows left empty, store nothing: no empty item.
        {{{None, ""}, {Digit, ""}}, "9"},
        {{{Text, ""}, {Digit, ""}, {Text, ""}}, "9"},
        {{{Digit, ""}, {None, ""}, {Letter, ""}}, "9" + std::string(1, sep) + "A"},
        {{{None, ""}}, ""},
    };
    // Rows with no choice and text rows with no text are skipped, and the remaining items are
    // joined with the separator, so no empty item is ever stored.
    for (const auto& c : cases) EXPECT_EQ(BoxFromItemRows(c.rows), c.box);
}

}  // namespace
}  // namespace zelmora::settings
