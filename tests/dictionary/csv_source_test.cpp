// Splitting CSV lines: the one-pass splitter of the leading columns must split exactly as
// CsvColumns does, since the general build uses one and the other builders the other.

#include "dictionary/csv_source.h"

#include <gtest/gtest.h>

#include <string>

namespace zelmora::dictionary {
namespace {

TEST(CsvLeadingColumns, SplitsAsCsvColumns) {
    // Commas on either side of the sixteen- and eight-byte steps, in the last partial step,
    // and none.
    const std::string longField(23, 'x');
    const std::string lines[] = {
        "",
        ",",
        "no comma at all",
        "a,b",
        "1234567,",
        "12345678,next",
        "1234567,12345678,123456,1",
        // "-" is "," + 1: a byte test with borrows would take it for a comma (in the
        // sixteen-byte steps and in the eight-byte step after them).
        ",-,--,-,,-,-,-,-",
        "0123456789abcdef,-,--,-x",

        ",,,,,,,,,,,,,,,,,,",
        "1,2,3,4,5,6,7,8,9",
        "1,2,3,4,5,6,7,8,9,",
        "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15",
        "13101,\"100  "
        "\",\"1000001\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾁﾖﾀﾞ\",\"東京都\",\"千代田区\",\"千代田\","
        "0,0,0,0,0,0",
        "\"\",\"\"\",\"x\"y\",\"" + longField + "\"," + longField + ",\"",
        longField + "," + longField + "," + longField,
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        CsvColumns expected(line, 9);
        CsvLeadingColumns<9> columns(line);
        ASSERT_EQ(columns.Count(), expected.Count());
        for (size_t k = 0; k <= 10; ++k) EXPECT_EQ(columns[k], expected[k]) << "column " << k;
    }
}

TEST(CsvLeadingColumns, LooksNoFurtherThanTheLastColumnAsked) {
    // A line cut out of a larger buffer: the bytes after it hold commas that must not count.
    const std::string buffer = "a,b,c,d,e,f,g,h";
    CsvLeadingColumns<3> three(std::string_view(buffer).substr(0, 3));  // "a,b"
    EXPECT_EQ(three.Count(), 2u);
    EXPECT_EQ(three[2], "b");
    CsvLeadingColumns<3> cut(buffer);
    EXPECT_EQ(cut.Count(), 3u);
    EXPECT_EQ(cut[3], "c");
}

}  // namespace
}  // namespace zelmora::dictionary
