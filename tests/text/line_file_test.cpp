/*
 * Checks how raw file text becomes lines. CR LF, a lone LF and a lone CR each end a line, and a
 * last line without an end is kept. A NUL byte either ends the text or stays as a character. Also
 * checks that LoadLines and ReadWholeFile treat a missing or unreadable file as empty.
 */
#include "text/line_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zelmora::text {
namespace {

using Lines = std::vector<std::string>;

// A line end just before the end of the text adds no empty line: a lone CR LF gives one empty
// line, not two.
TEST(SplitLines, EndsLinesAtCrLfOrCrLfAndKeepsEmptyLines) {
    struct Case {
        std::string content;
        Lines expected;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},  // LF then CR are two line ends
        {"\r\n", {""}},
        {"\n\n", {"", ""}},
        {"a\tb\r\n\r\n", {"a\tb", ""}},
    };
    // Text without NUL bytes must split the same under both NUL rules.
    for (const auto& c : cases) {
        EXPECT_EQ(SplitLines(c.content, NulByte::EndsText), c.expected) << c.content;
        EXPECT_EQ(SplitLines(c.content, NulByte::IsText), c.expected) << c.content;
    }
}

// With EndsText everything from the first NUL is dropped, so a leading NUL gives no lines; with
// IsText the NUL stays inside its line.
TEST(SplitLines, EndsTheTextAtANulByteOrKeepsItAsTheRuleSays) {
    struct Case {
        std::string content;
        NulByte nul;
        Lines expected;
    } cases[] = {
        {std::string("a\r\nb\0c\r\nd", 9), NulByte::EndsText, {"a", "b"}},
        {std::string("\0abc", 4), NulByte::EndsText, {}},
        {std::string("a\r\nb\0c\r\nd", 9), NulByte::IsText, {"a", std::string("b\0c", 3), "d"}},
        {std::string("\0", 1), NulByte::IsText, {std::string("\0", 1)}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitLines(c.content, c.nul), c.expected);
}

TEST(LoadLines, GivesAnEmptyListForAMissingOrUnreadableFile) {
    test::TempDir dir;
    EXPECT_EQ(LoadLines(dir.File("missing.cfg")), Lines{});
    EXPECT_EQ(LoadLines(dir.Path()), Lines{});  // a folder cannot be read as a file
    dir.Write("x.cfg", "one\r\ntwo");
    EXPECT_EQ(LoadLines(dir.File("x.cfg")), (Lines{"one", "two"}));
}

TEST(ReadWholeFile, KeepsEveryByte) {
    test::TempDir dir;
    std::string bytes("\0\x81\xFF\r\n", 5);
    dir.Write("b", bytes);
    // Starts stale to show that ReadWholeFile replaces the content, and that it leaves the content
    // empty when the file is missing.
    std::string content = "stale";
    ASSERT_TRUE(ReadWholeFile(dir.File("b"), content));
    EXPECT_EQ(content, bytes);
    EXPECT_FALSE(ReadWholeFile(dir.File("none"), content));
    EXPECT_EQ(content, "");
}

}  // namespace
}  // namespace zelmora::text
