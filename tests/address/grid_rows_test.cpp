// The result grid's rows as core text: their order by the KindKey, the count's thousands
// separators, and cutting cell texts into drawn lines.

#include "address/grid_rows.h"

#include <gtest/gtest.h>

#include "text/encoding.h"

namespace zelmora::test {

using text::J;

TEST(GridRows, SortingByKeyIsStableAndPutsGeneralRowsFirst) {
    std::vector<address::GridRow> rows(4);
    rows[0].key = "1000001";
    rows[0].code = "a";
    rows[1].key = "0000002";
    rows[2].key = "1000001";
    rows[2].code = "b";
    rows[3].key = "0000001";
    address::SortRowsByKey(rows);
    EXPECT_EQ(rows[0].key, "0000001");
    EXPECT_EQ(rows[1].key, "0000002");
    EXPECT_EQ(rows[2].code, "a");
    EXPECT_EQ(rows[3].code, "b");
}

TEST(GridRows, ThousandsSeparators) {
    EXPECT_EQ(address::FormatThousands(0), "0");
    EXPECT_EQ(address::FormatThousands(999), "999");
    EXPECT_EQ(address::FormatThousands(2001), "2,001");
    EXPECT_EQ(address::FormatThousands(1234567), "1,234,567");
}

TEST(WrapCellText, NeverSplitsADoubleByteCharacter) {
    struct Case {
        const char* text;
        int bytesPerLine;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {"abcdef", 10, {"abcdef"}},
        // a line that does not end the text takes one byte less unless a kanji fills it
        {"abcdef", 4, {"abc", "def"}},
        {"大通西丁目", 4, {"大通", "西丁", "目"}},
        {"a大通西", 4, {"a大", "通西"}},
        {"ab大通", 4, {"ab大", "通"}},
        {"abc大通", 4, {"abc", "大通"}},
        // fewer than two bytes a line: one whole character each
        {"大a", 1, {"大", "a"}},
        {"大a", 0, {"大", "a"}},
        {"", 4, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> expected;
        for (const char* line : c.lines) expected.push_back(J(line));
        EXPECT_EQ(address::WrapCellText(J(c.text), c.bytesPerLine), expected)
            << c.text << " at " << c.bytesPerLine;
    }
}

}  // namespace zelmora::test
