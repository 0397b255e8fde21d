#include "text/widths.h"

#include <gtest/gtest.h>

#include "text/encoding.h"

namespace zelmora::text {
namespace {

TEST(JisToSjis, ConvertsTheStandardWayAndBack) {
    struct Case {
        unsigned jis, sjis;
    } cases[] = {
        {0x2121, 0x8140},  // 　 first cell of the first row
        {0x2330, 0x824F},  // ０
        {0x2422, 0x82A0},  // あ
        {0x2521, 0x8340},  // ァ
        {0x255F, 0x837E},  // ミ: the last trail below 0x7F
        {0x2560, 0x8380},  // ム: the trail byte skips 0x7F
        {0x2576, 0x8396},  // ヶ
        {0x3021, 0x889F},  // 亜
        {0x5F21, 0xE040},  // first row behind the 0xA0..0xDF gap
        {0x7426, 0xEAA4},  // 熙, the last JIS X 0208 kanji
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JisToSjis(c.jis), c.sjis) << std::hex << c.jis;
        EXPECT_EQ(SjisToJis(c.sjis), c.jis) << std::hex << c.sjis;
    }
}

TEST(JisToSjis, RoundTripsEveryCellOfEveryRow) {
    for (unsigned row = 0x21; row <= 0x7E; ++row) {
        for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
            unsigned sjis = JisToSjis(row << 8 | cell);
            ASSERT_EQ(SjisToJis(sjis), row << 8 | cell) << std::hex << row << cell;
            unsigned trail = sjis & 0xFF;
            ASSERT_TRUE(trail >= 0x40 && trail <= 0xFC && trail != 0x7F) << std::hex << sjis;
        }
    }
}

struct WidthCase {
    const char* input;  // UTF-8, converted to CP932 for the call
    const char* expected;
};

TEST(HalfToFull, ConvertsKanaMarksLettersAndPunctuation) {
    const WidthCase cases[] = {
        {"ｶﾞｷﾞﾊﾟｳﾞ", "ガギパウ゛"},  // ｳ takes no mark: ヴ is never produced
        {"ｶﾟ", "カ゜"},              // ｶ takes no semi-voiced mark
        {"ﾞ", "ﾞ"},                  // a lone mark stays half-width
        {"ｶﾞﾞ", "ガﾞ"},              // the second mark has no kana left
        {"ﾎﾟﾎﾞﾎ", "ポボホ"},
        {"ｱﾞ", "ア゛"},
        {"ｦｧｯｰﾝ", "ヲァッーン"},
        {"a-1", "ａ－１"},
        {"AZaz09", "ＡＺａｚ０９"},
        {"｢1､2｣｡･", "「１、２」。・"},
        {" !\"#$%&'()=`|-^\\~{@[+*};:]<>?_,./",
         "　！”＃＄％＆’（）＝‘｜－＾￥￣｛＠［＋＊｝；：］＜＞？＿，．／"},
        {"東京ｶﾞ", "東京ガ"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(HalfToFull(J(c.input)), J(c.expected)) << c.input;
}

TEST(HalfToFull, CopiesControlsAndBytesWithoutPartner) {
    std::string odd = "\t\x7F\xA0\xFD";
    EXPECT_EQ(HalfToFull(odd), odd);
    EXPECT_EQ(HalfToFull("a\x81"), J("ａ") + "\x81");  // a lone lead byte at the end
}

TEST(FullToHalf, BringsKanaDigitsLettersAndPunctuationToTheNormalForm) {
    const WidthCase cases[] = {
        {"ガッコウ", "ｶﾞｯｺｳ"},
        {"がっこう", "ｶﾞｯｺｳ"},
        {"東京都１－２", "東京都1-2"},
        {"ヴ", "ｳﾞ"},
        {"パピプペポ", "ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"},
        {"ぱぴぷぺぽ", "ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"},
        {"ヮゎヰゐヱゑヲを", "ﾜﾜｲｲｴｴｦｦ"},
        {"ヵヶ", "ｶｹ"},
        {"ァャッ", "ｧｬｯ"},
        {"ＡＢＣ１２３ｑ", "ABC123q"},
        {"「１、２」", "｢1､2｣"},
        {"１丁目ー", "1丁目ｰ"},
        {"　！”’‘￥￣", " !\"'`\\~"},
        {"～‐―〒゛", "～‐―〒゛"},  // symbols outside the lists stay as they are
        {"ABCｱｲｳ", "ABCｱｲｳ"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FullToHalf(J(c.input)), J(c.expected)) << c.input;
}

TEST(FullToHalf, LeavesKanjiWithLeadByteValuedTrailsUnchanged) {
    // 吹 0x90 0x81, 刀 0x93 0x81, 磨 0x96 0x81: 0x81 followed by the next byte would be
    // punctuation if the text were searched byte by byte; 表 and 十 end in 0x5C.
    const WidthCase cases[] = {
        {"吹刀磨", "吹刀磨"}, {"吹A", "吹A"},   {"吹　", "吹 "},
        {"刀！", "刀!"},      {"表十", "表十"}, {"ソ表", "ｿ表"},
    };
    for (const auto& c : cases) EXPECT_EQ(FullToHalf(J(c.input)), J(c.expected)) << c.input;
}

TEST(FullToHalf, KeepsMalformedAndUnassignedCodes) {
    EXPECT_EQ(FullToHalf("\x82\x40"), "\x82\x40");  // row 0x23 cell 0x21: no character
    EXPECT_EQ(FullToHalf("\x82\x0A"), "\x82\x0A");  // not a trail byte
    EXPECT_EQ(FullToHalf("a\x82"), "a\x82");        // a lone lead byte at the end
}

TEST(FullToHalf, UndoesHalfToFullOnHalfWidthText) {
    // Every kana with the marks it takes survives the round trip. (ｳﾞ does not: it becomes
    // ウ゛, and the full-width mark stays full-width.)
    std::string all;
    for (int c = 0x20; c <= 0x7E; ++c) all += static_cast<char>(c);
    for (int c = 0xA1; c <= 0xDD; ++c) all += static_cast<char>(c);
    all += "\xB6\xDE\xCA\xDF";  // ｶﾞ ﾊﾟ
    EXPECT_EQ(FullToHalf(HalfToFull(all)), all);
    EXPECT_EQ(FullToHalf(HalfToFull("\xB3\xDE")), "\xB3\x81\x4A");
}

TEST(FullToHalf, AgreesWithTheFullWidthPunctuationText) {
    // The list as one text, converted by the code page: both tables must agree with it.
    const std::string& full =
        J("　！”＃＄％＆’（）＝‘｜－＾￥￣｛＠［＋＊｝；：］＜＞？＿、。・，．／ー「」");
    std::string half = " !\"#$%&'()=`|-^\\~{@[+*};:]<>?_\xA4\xA1\xA5,./\xB0\xA2\xA3";
    EXPECT_EQ(FullToHalf(full), half);
    EXPECT_EQ(HalfToFull(half), full);
}

}  // namespace
}  // namespace zelmora::text
