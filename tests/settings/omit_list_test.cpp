// ApplyOmitList: the four kinds of pattern, applied in list order.

#include "settings/omit_list.h"

#include <gtest/gtest.h>

#include "text/encoding.h"

namespace zelmora::test {

using text::J;

TEST(ApplyOmitList, EachKindOfPattern) {
    struct Case {
        const char* text;
        std::vector<const char*> patterns;
        const char* result;
    };
    const Case cases[] = {
        {"大通西（１～１９丁目）", {"（*）"}, "大通西"},
        {"北一条西２丁目３丁目", {"丁目"}, "北一条西２３"},
        {"大通西（１～１９丁目）東（２）", {"*）"}, "東（２"},
        {"大通西（１～１９丁目）", {"（*"}, "大通西"},
        {"以下に掲載がない場合", {"以下に掲載がない場合"}, ""},
        // no match: unchanged
        {"千代田", {"（*）", "*）", "（*", "丸の内"}, "千代田"},
        // A found but no B after it
        {"）千代田（", {"（*）"}, "）千代田（"},
        // each pattern works on the result of the one before
        {"丸の内（次のビル）地階", {"（*）", "地階"}, "丸の内"},
        // an empty line or a lone star changes nothing
        {"千代田", {"", "*"}, "千代田"},
        // "A*B*C": B is what stands between the first two stars
        {"a(b)c)d", {"(*)*x"}, "ac)d"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> list;
        for (const char* p : c.patterns) list.push_back(J(p));
        EXPECT_EQ(settings::ApplyOmitList(J(c.text), list), J(c.result)) << c.text;
    }
}

TEST(ApplyOmitList, MatchesOnlyWholeCharacters) {
    // "ア" is 83 41: the byte "A" inside it is no match for the pattern "A".
    EXPECT_EQ(settings::ApplyOmitList(J("アA"), {"A"}), J("ア"));
    // "＊" (81 96) is no star, so the pattern is removed as it stands.
    EXPECT_EQ(settings::ApplyOmitList(J("a＊b"), {J("＊")}), "ab");
}

}  // namespace zelmora::test
