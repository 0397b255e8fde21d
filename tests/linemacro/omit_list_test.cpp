// The copy omit list as the address function of the macros applies it.

#include "linemacro/omit_list.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "text/encoding.h"

namespace zelmora::linemacro {
namespace {

using test::Sjis;

TEST(ApplyOmitList, EachPatternFormOnATownText) {
    struct Case {
        std::vector<std::string> patterns;
        const char* town;
        const char* expected;
    } cases[] = {
        {{"（*）"}, "大通西（１～１９丁目）", "大通西"},
        {{"丁目"}, "大通西（１丁目～１９丁目）", "大通西（１～１９）"},
        {{"*）"}, "大通西（１～１９丁目）東", "東"},
        {{"*）"}, "（Ａ）Ｂ）Ｃ", "ＢＣ"},  // every later ） goes too
        {{"（*"}, "大通西（１～１９丁目）", "大通西"},
        {{"以下に掲載がない場合"}, "以下に掲載がない場合", ""},
        {{"（*）"}, "大通西（１～１９丁目", "大通西（１～１９丁目"},  // no closing part
        {{"（*）*無視"}, "甲（乙）丙", "甲丙"},                       // B ends at a second "*"
        {{"町"}, "", ""},
        {{}, "千代田", "千代田"},
        {{"", "*", "**"}, "千代田", "千代田"},  // nothing to search for
        // in list order, each on the result of the one before
        {{"（*）", "西"}, "大通西（１～１９丁目）", "大通"},
        {{"西", "（*）"}, "西町（西）", "町"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> list;
        for (const auto& p : c.patterns) list.push_back(Sjis(p));
        EXPECT_EQ(text::SjisToUtf8(ApplyOmitList(list, Sjis(c.town))), c.expected)
            << c.town << " / " << (c.patterns.empty() ? "" : c.patterns[0]);
    }
}

TEST(ApplyOmitList, NeverMatchesAcrossACharacterBoundary) {
    // "アア" is 83 41 83 41: the pattern 41 83 must not match the trail byte of the first
    // character and the lead byte of the second.
    std::string text = Sjis("アア");  // 83 41 83 41
    EXPECT_EQ(ApplyOmitList({"\x41\x83"}, text), text);
    EXPECT_EQ(ApplyOmitList({"\x41\x83*"}, text), text);
    EXPECT_EQ(ApplyOmitList({Sjis("ア")}, text), "");
}

}  // namespace
}  // namespace zelmora::linemacro
