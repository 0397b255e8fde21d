// The text a copy command takes from a result row: kanji or reading, and the layout copy.

#include "address/copy_text.h"

#include <gtest/gtest.h>

#include "text/encoding.h"

namespace zelmora::test {

TEST(SplitKanjiReading, TakesEitherSideOfTheFirstLeader) {
    using text::J;
    EXPECT_EQ(address::SplitKanjiReading(J(" 千代田 ‥ ﾁﾖﾀﾞ ‥x"), 1), J("千代田"));
    EXPECT_EQ(address::SplitKanjiReading(J(" 千代田 ‥ ﾁﾖﾀﾞ ‥x"), 2), J("ﾁﾖﾀﾞ ‥x"));
    EXPECT_EQ(address::SplitKanjiReading(J("千代田"), 1), J("千代田"));
    EXPECT_EQ(address::SplitKanjiReading(J("千代田"), 2), "");
}

TEST(BuildCopyText, AnOmitPatternEndingInAStarAlsoDropsTheTownReading) {
    using text::J;
    address::GridRow row{
        "060-0042", J("北海道"), J("札幌市中央区"), J("大通西（１～１９丁目）‥ｵｵﾄﾞｵﾘﾆｼ(1-19ﾁｮｳﾒ)"),
        "",         "0000002"};
    address::CopyOptions options{J("町 (町)"), false, {J("（*")}};
    EXPECT_EQ(address::BuildCopyText(row, address::kCopyLayout, options), J("大通西"));
    EXPECT_EQ(address::BuildCopyText(row, address::kCopyTown, options), J("大通西"));
    options.layout = J("〒  県");  // an unknown (empty) token ends the layout
    EXPECT_EQ(address::BuildCopyText(row, address::kCopyLayout, options), "060-0042");
}

}  // namespace zelmora::test
