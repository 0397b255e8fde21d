// How the clipboard auto-search reads a copied text.

#include "address/clipboard_input.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "text/encoding.h"

namespace zelmora::test {

TEST(AutoSearchCode, FindsASevenDigitCodeInTheFormsPeopleCopy) {
    struct Case {
        const char* line;
        const char* code;
    } cases[] = {
        // Digits and "-" only: the digits, hyphens anywhere skipped, a prefix below seven.
        {"100-0001", "100-0001"},
        {"1000001", "100-0001"},
        {"10-00-001", "100-0001"},
        {"100", "100-"},
        {"10", "10"},
        {"100-00011", ""},  // eight digits are no code
        {"12345678", ""},
        {"--", ""},
        {"", ""},
        // Other widths, hyphens and marks.
        {"１００－０００１", "100-0001"},
        {"１０００００１", "100-0001"},
        {"100ー0001", "100-0001"},  // typed with Japanese input on
        {"100‐0001", "100-0001"},
        {"100ｰ0001", "100-0001"},
        {"〒100-0001", "100-0001"},
        {"〒 100-0001", "100-0001"},
        {"100 0001", "100-0001"},
        {"100　0001", "100-0001"},
        {" 100-0001 ", "100-0001"},
        // A code inside a line of text.
        {"〒105-0011 東京都港区芝公園4-2-8", "105-0011"},
        {"東京都千代田区千代田 100-0001", "100-0001"},
        {"送付先:〒100-0001東京都", "100-0001"},
        {"〒100-0001 と 〒100-0001", "100-0001"},  // the same code twice
        // No standalone code.
        {"〒100-0001 と 〒105-0011", ""},  // two codes: which one is meant?
        {"TEL 045-123-4567", ""},          // a telephone number
        {"123-4567-89", ""},               // runs on
        {"〒100-00011 東京都", ""},        // eight digits in a line
        {"〒1000-001 東京都", ""},         // four and three
        {"東京都港区芝公園4-2-8", ""},
        {"〒100--0001", ""},  // two hyphens in a line of text
        {"\x01\x02\x7f binary", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(address::AutoSearchCode(Sjis(c.line)), c.code) << c.line;
}

TEST(ClipboardInputLines, CutsAtEveryLineEndAndDropsOnlyTheLastOne) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string text;
        Lines lines;
    } cases[] = {
        {"100-0001", {"100-0001"}},
        {"100-0001\r\n", {"100-0001"}},  // a spreadsheet cell
        {"100-0001\n", {"100-0001"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},  // an empty cell keeps its row
        {"a\r\n \r\n\r\n", {"a"}},
        {"", {}},
        {"\r\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(address::ClipboardInputLines(c.text), c.lines) << c.text;
}

TEST(DropLeadingCode, TakesTheCodeOffTheFrontOfAnAddressOnly) {
    struct Case {
        const char* line;
        const char* address;
    } cases[] = {
        {"〒105-0011 東京都港区芝公園4-2-8", "東京都港区芝公園4-2-8"},
        {"105-0011　東京都港区芝公園", "東京都港区芝公園"},
        {"〒１０５－００１１東京都港区", "東京都港区"},
        {" 〒 1050011 東京都港区", "東京都港区"},
        {"東京都港区芝公園4-2-8", "東京都港区芝公園4-2-8"},
        {"〒105-0011", "〒105-0011"},                // nothing after it: left as it is
        {"105-0011-2 東京都", "105-0011-2 東京都"},  // runs on: no code
        {"10500112 東京都", "10500112 東京都"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::SjisToUtf8(address::DropLeadingCode(Sjis(c.line))), c.address) << c.line;
}

}  // namespace zelmora::test
