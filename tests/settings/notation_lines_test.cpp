/*
 * Tests converting the five notation boxes to the tab-separated stored line and back, and deriving
 * the display line from a stored one. Every entry of kLineCases is checked in both directions: its
 * boxes must build its stored and display lines, and its stored line must split back into those
 * boxes and rebuild to itself. Other tests cover how the display counters run, lines edited by
 * hand, and CheckNotation with the message for each problem.
 */
#include "settings/notation_lines.h"

#include <gtest/gtest.h>

#include "text/encoding.h"

namespace zelmora::settings {
namespace {

using text::J;

// Box texts in the tests write the item separator as "|".
SjisString Box(const char* utf8) {
    // The separator is swapped in after conversion, on the converted bytes; for example,
    // Box("9|丁目") yields 9, the separator, then 丁目.
    SjisString box = J(utf8);
    for (char& c : box)
        if (c == '|') c = kBoxItemSeparator;
    return box;
}

NotationBoxes Boxes(const char* connector, const char* leadIn, const char* start,
                    const char* repeat, const char* last) {
    // The connector is a plain text with no items, so it skips the "|" handling.
    return {J(connector), Box(leadIn), Box(start), Box(repeat), Box(last)};
}

struct LineCase {
    NotationBoxes boxes;
    const char* stored;   // UTF-8
    const char* display;  // UTF-8
};

// In these cases the stored fields are: the connector; "～" for the range connector and "、"
// otherwise; lead-in items, "$" and start items; repeat; last. Items inside a field are joined by
// "#". In the display line the lead-in is bracketed, digits count 1, 2, 3 through start, repeat
// and last, and lists show "..." after the repeat part.
const LineCase kLineCases[] = {
    // A list with the block word after the last member.
    {Boxes("・", "", "9", "9", "9|丁目"), "・\t、\t$#9\t9\t9#丁目", "1・2・...・3丁目"},
    // A range: the repeat part holds the last items again, whatever the repeat box says.
    {Boxes("～", "第", "9", "", "9"), "～\t～\t第#$#9\t9\t9", "[第]1～2"},
    {Boxes("～", "", "9", "9|9", "9"), "～\t～\t$#9\t9\t9", "1～2"},
    // A lead-in of several items, and letters counting on their own.
    {Boxes("・", "9|の", "9", "9", "9"), "・\t、\t9#の#$#9\t9\t9", "[1の]2・3・...・4"},
    {Boxes("、", "", "A|9", "A", "A|号"), "、\t、\t$#A#9\tA\tA#号", "A1、B、...、C号"},
    // Two single-byte characters as the connector.
    {Boxes("--", "", "9", "9", "9"), "--\t、\t$#9\t9\t9", "1--2--...--3"},
};

TEST(NotationLines, BoxesGiveTheStoredAndTheDisplayLine) {
    for (const auto& c : kLineCases) {
        SjisString stored = BuildNotationLine(c.boxes);
        // Comparing in UTF-8 keeps failure output readable.
        EXPECT_EQ(text::SjisToUtf8(stored), c.stored);
        EXPECT_EQ(text::SjisToUtf8(NotationDisplayLine(stored)), c.display) << c.stored;
    }
}

TEST(NotationLines, StoredLinesComeBackIntoTheBoxes) {
    for (const auto& c : kLineCases) {
        NotationBoxes boxes = SplitNotationLine(J(c.stored));
        EXPECT_EQ(boxes.connector, c.boxes.connector) << c.stored;
        EXPECT_EQ(boxes.leadIn, c.boxes.leadIn) << c.stored;
        EXPECT_EQ(boxes.start, c.boxes.start) << c.stored;
        // repeat is left out of the comparison because for ranges the stored line holds the last
        // items there, for example a repeat box of "9|9" comes back as "9". Rebuilding must still
        // give the same stored line.
        EXPECT_EQ(boxes.last, c.boxes.last) << c.stored;
        EXPECT_EQ(BuildNotationLine(boxes), J(c.stored));
    }
}

// Digits run 1 to 9 and then wrap, so the tenth digit shows 1. Letters run A to Z: 24 start
// letters give A–X, then Y and Z, while 25 give A–Y, then Z and A again.
TEST(NotationLines, CountersWrapAndStartAfreshOnEveryLine) {
    struct Case {
        const char* stored;
        const char* display;
    } cases[] = {
        {"-\t、\t$#9#9#9#9#9#9#9#9\t9\t9", "12345678-9-...-1"},
        {"-\t、\t$#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A\tA\tA",
         "ABCDEFGHIJKLMNOPQRSTUVWX-Y-...-Z"},
        {"-\t、\t$#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A#A\tA\tA",
         "ABCDEFGHIJKLMNOPQRSTUVWXY-Z-...-A"},
        {"・\t、\t$#9\t9\t9", "1・2・...・3"},  // after the lines above: 1 again
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::SjisToUtf8(NotationDisplayLine(J(c.stored))), c.display) << c.stored;
}

TEST(NotationLines, HandEditedLinesStillSplitAndShow) {
    // No "$" in field 3: it is all start. Fewer fields: the missing boxes are empty.
    NotationBoxes noMark = SplitNotationLine(J("・\t、\t9#丁\t9\t9"));
    EXPECT_EQ(noMark.leadIn, "");
    EXPECT_EQ(noMark.start, Box("9|丁"));
    EXPECT_EQ(SplitNotationLine(J("・\t、")), Boxes("・", "", "", "", ""));
    EXPECT_EQ(text::SjisToUtf8(NotationDisplayLine(J("・\t、\t9#丁\t9\t9"))), "[1丁・2・...・3");
    // An empty stored line still gives a display line, just the list marker.
    EXPECT_EQ(text::SjisToUtf8(NotationDisplayLine("")), "...");
}

// A "～" connector needs only start and last, while any other connector needs start, repeat and
// last. An empty connector is reported as NoConnector even when every item box is empty too. The
// message takes the boxes because its wording differs between ranges and lists.
TEST(NotationLines, CheckNotationRefusesWhatCannotBeStored) {
    struct Case {
        NotationBoxes boxes;
        NotationProblem problem;
        const char* message;
    } cases[] = {
        {Boxes("・", "", "9", "9", "9"), NotationProblem::None, ""},
        {Boxes("～", "", "9", "", "9"), NotationProblem::None, ""},  // a range needs no repeat
        {Boxes("", "", "9", "9", "9"), NotationProblem::NoConnector, "区切り文字がありません"},
        {Boxes("", "", "", "", ""), NotationProblem::NoConnector, "区切り文字がありません"},
        {Boxes("・", "", "9", "", "9"), NotationProblem::MissingItems,
         "開始、繰り返し、最終の文字が必要です。"},
        {Boxes("・", "第", "", "9", "9"), NotationProblem::MissingItems,
         "開始、繰り返し、最終の文字が必要です。"},
        {Boxes("～", "", "9", "9", ""), NotationProblem::MissingItems,
         "開始、最終の文字が必要です。"},
        {Boxes("～", "", "", "", "9"), NotationProblem::MissingItems,
         "開始、最終の文字が必要です。"},
    };
    for (const auto& c : cases) {
        NotationProblem problem = CheckNotation(c.boxes);
        EXPECT_EQ(problem, c.problem) << c.message;
        EXPECT_EQ(text::SjisToUtf8(NotationProblemMessage(problem, c.boxes)), c.message);
    }
}

}  // namespace
}  // namespace zelmora::settings
