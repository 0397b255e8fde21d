/*
 * Checks the field helpers on CP932 text. Fields are numbered from 1. Separators match only at
 * character starts, so a trail byte equal to a separator byte never splits a field. SplitFields,
 * FieldCount and GetField agree on the same cuts. Also covers quote stripping, repeated removal
 * and trimming a C buffer.
 */
#include "text/fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "text/encoding.h"

namespace zelmora::text {
namespace {

// k counts from 1: k of 0, k past the last field and an empty field between two separators all
// give an empty result.
TEST(GetField, CountsEmptyFieldsAndGivesEmptyBeyondTheLast) {
    struct Case {
        const char* text;
        const char* separator;
        size_t k;
        const char* expected;
    } cases[] =
        {
            {"a,,c", ",", 1, "a"}, {"a,,c", ",", 2, ""}, {"a,,c", ",", 3, "c"},
            {"a,,c", ",", 4, ""},  {"a,,c", ",", 0, ""}, {"abc", ",", 1, "abc"},
            {"abc", ",", 2, ""},   {"", ",", 1, ""},     {"a::b", "::", 2, "b"},
            {":::", "::", 2, ":"},  // separators are found left to right without overlap
            {",a,", ",", 3, ""},
        };
    for (const auto& c : cases)
        EXPECT_EQ(GetField(c.text, c.separator, c.k), c.expected)
            << c.text << " / " << c.separator << " / " << c.k;
}

TEST(GetField, SeparatorNeverMatchesInsideACharacter) {
    // ソ (0x83 0x5C) and 表 (0x95 0x5C) end with the byte of a backslash; ｱ is the
    // trail byte of 鯵 (0x88 0xB1); ～ and ‥ are double-byte separators.
    EXPECT_EQ(FieldCount(J("ソ表"), "\\"), 1u);
    // The backslash after ソ stands at a character start, so it splits; the 0x5C inside ソ does not.
    EXPECT_EQ(GetField(J("ソ\\表"), "\\", 2), J("表"));
    EXPECT_EQ(FieldCount(J("鯵"), "\xB1"), 1u);
    // Only the ｱ between the two 鯵 sits at a character start, so the second field is 鯵.
    EXPECT_EQ(GetField(J("鯵ｱ鯵"), J("ｱ"), 2), J("鯵"));
    // A double-byte separator splits as one unit: １ before ～, １９丁目 after.
    EXPECT_EQ(GetField(J("１～１９丁目"), J("～"), 2), J("１９丁目"));
    EXPECT_EQ(GetField(J("東京‥ﾄｳｷｮｳ"), J("‥"), 1), J("東京"));
    // 吹 (0x90 0x81) and "`" (0x60): the bytes 0x81 0x60 of ～ straddle the boundary.
    EXPECT_EQ(FieldCount(J("吹`"), J("～")), 1u);
}

TEST(FieldCount, IsSeparatorsPlusOne) {
    // Two commas give three fields, the middle one empty; an empty text is still one field.
    EXPECT_EQ(FieldCount("a,,c", ","), 3u);
    EXPECT_EQ(FieldCount("", ","), 1u);
    EXPECT_EQ(FieldCount("\t\t", "\t"), 3u);
    EXPECT_EQ(FieldCount("a\x01"
                         "b",
                         "\x01"),
              2u);
}

// Each case is checked three ways so that iteration, counting and indexed lookup must cut alike.
TEST(SplitFields, CutsAsGetFieldAndFieldCountDo) {
    struct Case {
        std::string text;
        std::string separator;
        std::vector<std::string> expected;
    } cases[] = {
        {",a,", ",", {"", "a", ""}},
        {"a,,c", ",", {"a", "", "c"}},
        {"", ",", {""}},
        {"abc", "", {"abc"}},  // an empty separator cuts nothing
        {":::", "::", {"", ":"}},
        {J("ソ\\表\\"), "\\", {J("ソ"), J("表"), ""}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> fields;
        for (auto field : SplitFields(c.text, c.separator)) fields.emplace_back(field);
        EXPECT_EQ(fields, c.expected) << c.text;
        EXPECT_EQ(FieldCount(c.text, c.separator), c.expected.size()) << c.text;
        // GetField counts from 1, so expected[k] is field k + 1.
        for (size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_EQ(GetField(c.text, c.separator, k + 1), c.expected[k]) << c.text << " " << k;
    }
}

// At most one quote is dropped at each end, each end on its own: a doubled quote at both ends
// keeps its inner pair.
TEST(StripQuotes, RemovesOneQuoteAtEachEndIndependently) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {{"\"x\"", "x"}, {"\"x", "x"}, {"x\"", "x"},         {"\"", ""},
                 {"\"\"", ""},   {"", ""},     {"\"a\"b\"", "a\"b"}, {"\"\"x\"\"", "\"x\""}};
    for (const auto& c : cases) EXPECT_EQ(StripQuotes(c.text), c.expected) << c.text;
}

TEST(RemoveAll, SearchesAgainFromTheStartUntilNoneIsLeft) {
    // Traced: aabb loses its inner ab and becomes ab, and a new search from the start removes that
    // too.
    EXPECT_EQ(RemoveAll("aabb", "ab"), "");  // removing one "ab" makes another
    EXPECT_EQ(RemoveAll("x-y-z", "-"), "xyz");
    EXPECT_EQ(RemoveAll("abc", ""), "abc");
    EXPECT_EQ(RemoveAll("", "a"), "");
}

TEST(RemoveAll, KeepsCharactersWhoseSecondByteLooksLikeTheSubstring) {
    // The backslash between 表 and 示 is a character of its own and goes; the 0x5C that ends 表
    // stays.
    EXPECT_EQ(RemoveAll(J("表\\示"), "\\"), J("表示"));
    EXPECT_EQ(RemoveAll(J("ソ"), "\\"), J("ソ"));
    EXPECT_EQ(RemoveAll(J("（１）"), J("（")), J("１）"));
    // Removing a character may join bytes into a new character start: still whole ones.
    EXPECT_EQ(RemoveAll(J("ア") + "A", "A"), J("ア"));
}

// Trailing spaces and NULs are cut, but the first byte is never cut: three spaces become one
// space.
TEST(TrimBufferRight, CutsSpacesAndNulsButKeepsTheFirstByte) {
    struct Case {
        const char* buffer;
        const char* expected;
    } cases[] = {{"ab  ", "ab"}, {"   ", " "}, {"", ""}, {"a", "a"}, {" a ", " a"}};
    for (const auto& c : cases) {
        // Zero-filled, so the copied text is terminated and every byte after it is a NUL.
        char buffer[16] = {};
        std::strcpy(buffer, c.buffer);
        TrimBufferRight(buffer);
        EXPECT_STREQ(buffer, c.expected) << "'" << c.buffer << "'";
    }
}

}  // namespace
}  // namespace zelmora::text
