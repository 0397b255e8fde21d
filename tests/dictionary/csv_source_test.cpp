// Splitting CSV lines: the one-pass scan must cut every column where a plain search for the
// next comma cuts it, on either side of its sixteen- and eight-byte steps.

#include "dictionary/csv_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zelmora::dictionary {
namespace {

// The columns as a plain comma search gives them, at most max of them, quotes stripped.
std::vector<std::string_view> PlainSplit(std::string_view line, size_t max) {
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        size_t comma = line.find(',', start);
        std::string_view f = line.substr(start, comma == line.npos ? line.npos : comma - start);
        if (!f.empty() && f.front() == '"') f.remove_prefix(1);
        if (!f.empty() && f.back() == '"') f.remove_suffix(1);
        fields.push_back(f);
        if (comma == line.npos || fields.size() == max) return fields;
        start = comma + 1;
    }
}

TEST(CsvColumns, SplitsAsAPlainCommaSearch) {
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
    for (const std::string& line : lines)
        for (size_t max : {size_t{9}, size_t{16}}) {
            SCOPED_TRACE(line + " / " + std::to_string(max));
            std::vector<std::string_view> expected = PlainSplit(line, max);
            CsvColumns columns(line, max);
            ASSERT_EQ(columns.Count(), expected.size());
            EXPECT_EQ(columns[0], "");
            for (size_t k = 1; k <= max + 1; ++k)
                EXPECT_EQ(columns[k], k <= expected.size() ? expected[k - 1] : "")
                    << "column " << k;
        }
}

TEST(CsvColumns, LooksNoFurtherThanTheLastColumnAsked) {
    // A line cut out of a larger buffer: the bytes after it hold commas that must not count.
    const std::string buffer = "a,b,c,d,e,f,g,h";
    CsvColumns three(std::string_view(buffer).substr(0, 3), 3);  // "a,b"
    EXPECT_EQ(three.Count(), 2u);
    EXPECT_EQ(three[2], "b");
    CsvColumns cut(buffer, 3);
    EXPECT_EQ(cut.Count(), 3u);
    EXPECT_EQ(cut[3], "c");
}

// More lines than any published file (which has some 125,000) are refused at the first
// line past the limit, naming the file.
TEST(CsvSource, LinesPastTheLimitAreRefused) {
    test::TempDir dir;
    std::string path = dir.File("KEN_ALL.CSV");
    {
        std::ofstream out(path, std::ios::binary);
        std::string lines;
        for (long i = 0; i <= CsvSource::kMaxLines; ++i) lines += "a\n";
        out << lines;
    }
    CsvSource csv(path);
    std::string_view line;
    long read = 0;
    try {
        while (csv.NextLine(line)) ++read;
        FAIL() << "no error after " << read << " lines";
    } catch (const BuildError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("more than 1000000 lines"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(read, CsvSource::kMaxLines);
}

}  // namespace
}  // namespace zelmora::dictionary
