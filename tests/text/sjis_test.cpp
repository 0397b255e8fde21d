#include "text/sjis.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "text/encoding.h"

namespace zelmora::text {
namespace {

TEST(IsLeadByte, CoversBothLeadRangesOnly) {
    struct Case {
        unsigned char byte;
        bool lead;
    } cases[] = {{0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false}, {0xB1, false},
                 {0xDF, false}, {0xE0, true}, {0xFC, true}, {0xFD, false}, {0x5C, false}};
    for (const auto& c : cases) EXPECT_EQ(IsLeadByte(c.byte), c.lead) << int(c.byte);
}

TEST(IsTrailByte, CountsTheLeadRunBeforeTheByte) {
    EXPECT_TRUE(IsTrailByte(J("ア"), 2));
    EXPECT_FALSE(IsTrailByte("AB", 2));
    // 表 is 0x95 0x5C: its second byte has the value of a backslash.
    EXPECT_TRUE(IsTrailByte(J("表"), 2));
    EXPECT_FALSE(IsTrailByte(J("表"), 1));
    // Three lead-valued bytes in a row: 0x88 0x9F is one character, 0x89 starts the next.
    std::string run = J("亜");  // 0x88 0x9F
    run += J("院");             // 0x89 0x40
    EXPECT_FALSE(IsTrailByte(run, 3));
    EXPECT_TRUE(IsTrailByte(run, 4));
}

TEST(IsTrailByte, PositionOutsideTheTextRaisesIllegalIndex) {
    for (size_t p : {size_t{0}, size_t{4}}) {
        try {
            IsTrailByte("abc", p);
            ADD_FAILURE() << "no error for position " << p;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Illegal Index");
        }
    }
    EXPECT_THROW(IsTrailByte("", 1), std::out_of_range);
}

TEST(CharPos, CountsCharactersAndTriesOnlyCharacterStarts) {
    EXPECT_EQ(CharPos(J("丁目"), J("３丁目")), 2u);
    // ｱ is 0xB1; 鯵 (0x88 0xB1) ends with the same byte.
    EXPECT_EQ(CharPos("\xB1", J("鯵")), 0u);
    EXPECT_EQ(CharPos("\xB1", J("鯵") + "\xB1"), 2u);
    EXPECT_EQ(CharPos("a", ""), 0u);
    EXPECT_EQ(CharPos("abc", "ab"), 0u);
    EXPECT_EQ(CharPos("b", "ab"), 2u);
}

TEST(FindAtCharStart, GivesByteOffsetsAtCharacterStarts) {
    std::string text = J("表\\表");  // the middle backslash is a character of its own
    EXPECT_EQ(FindAtCharStart(text, "\\"), 2u);
    EXPECT_EQ(FindAtCharStart(text, "\\", 3), std::string::npos);
    EXPECT_EQ(FindAtCharStart(J("表"), "\\"), std::string::npos);
    EXPECT_EQ(FindAtCharStart("abc", ""), std::string::npos);
}

TEST(CharCount, CountsDoubleByteCharactersOnce) {
    EXPECT_EQ(CharCount(J("東京都")), 3u);
    EXPECT_EQ(CharCount(J("A東")), 2u);
    EXPECT_EQ(CharCount(""), 0u);
    EXPECT_EQ(CharCount("\xB1\xB2"), 2u);  // half-width kana are single bytes
    EXPECT_EQ(CharCount("a\x81"), 2u);     // a lone lead byte at the end counts as one
}

TEST(CharCopy, CopiesTheCharactersThatExist) {
    struct Case {
        long k, n;
        const char* expected;
    } cases[] = {{2, 5, "京都"}, {1, 1, "東"}, {3, 1, "都"}, {4, 1, ""}, {1, 0, ""}, {2, -1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CharCopy(J("東京都"), c.k, c.n), J(c.expected)) << c.k << "," << c.n;
    EXPECT_EQ(CharCopy("", 1, 3), "");
}

TEST(TrimBlanks, RemovesHalfAndFullWidthBlanksInAnyMixture) {
    EXPECT_EQ(TrimBlanks(J("　 東京 　")), J("東京"));
    EXPECT_EQ(TrimBlanks(J(" 　 　")), "");
    EXPECT_EQ(TrimBlanks(""), "");
    EXPECT_EQ(TrimBlanks(J("東　京")), J("東　京"));
    // 吹 is 0x90 0x81: with "@" after it the last two bytes look like a full-width space,
    // also when blanks before it were cut.
    EXPECT_EQ(TrimBlanks(J("吹") + "@"), J("吹") + "@");
    EXPECT_EQ(TrimBlanks(J("　 吹") + "@ "), J("吹") + "@");
}

TEST(TrimRightBlanks, TakesAFinal0x40AsABlankOnlyWhenItEndsAFullWidthSpace) {
    // 吹 is 0x90 0x81: followed by "@" the last two bytes look like a full-width space.
    std::string text = J("吹") + "@";
    TrimRightBlanks(text);
    EXPECT_EQ(text, J("吹") + "@");
    std::string plain = "a@";
    TrimRightBlanks(plain);
    EXPECT_EQ(plain, "a@");
}

TEST(FitWholeChars, NeverEndsInsideACharacter) {
    EXPECT_EQ(FitWholeChars(J("東京"), 3), 2u);
    EXPECT_EQ(FitWholeChars(J("東京"), 4), 4u);
    EXPECT_EQ(FitWholeChars("abc", 10), 3u);
}

}  // namespace
}  // namespace zelmora::text
