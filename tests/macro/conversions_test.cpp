/*
 * Calls the macro conversion helpers directly, without running a program: integer and real
 * parsing, float formatting, real-to-integer truncation, ANSI case mapping and command-line
 * splitting. The parse tables pair each text with whether it is accepted and the value, and the
 * value is checked only when accepted.
 */
#include "macro/conversions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "macro/ansi.h"
#include "macro/process_start.h"
#include "text/encoding.h"

namespace zelmora::macro {
namespace {

// Leading spaces are allowed, but tabs and trailing text are not. Hex forms with $ or 0x take all
// 64 bits, so sixteen F digits give -1 while seventeen digits fail. Decimal text must fit int64:
// 9223372036854775808 fails, though its negative fits.
TEST(TextToInteger, AcceptsDecimalAndHexadecimalFormsOnly) {
    struct Case {
        const char* text;
        bool ok;
        int64_t value;
    } cases[] = {
        {"12", true, 12},
        {"  -12", true, -12},
        {"+7", true, 7},
        {"$1F", true, 31},
        {"0x1f", true, 31},
        {"0X10", true, 16},
        {"-$10", true, -16},
        {"$FFFFFFFFFFFFFFFF", true, -1},
        {"$10000000000000000", false, 0},
        {"9223372036854775807", true, INT64_MAX},
        {"-9223372036854775808", true, INT64_MIN},
        {"9223372036854775808", false, 0},
        {"12 ", false, 0},
        {"1.5", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"\t5", false, 0},
    };
    for (const auto& c : cases) {
        int64_t v = 0;
        EXPECT_EQ(TextToInteger(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

// Surrounding spaces are allowed, but hex, inf, nan and a decimal comma are refused. Underflow is
// accepted as 0, as 1e-400 shows, while overflow such as 1e400 fails.
TEST(TextToReal, AcceptsTheUsualDecimalNotation) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1.5", true, 1.5},
        {" -2.5e2 ", true, -250},
        {"3.", true, 3},
        {".5", true, 0.5},
        {"1E+2", true, 100},
        {"1e-400", true, 0},
        {"1E", false, 0},
        {"1e400", false, 0},
        {"$10", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"0x1p3", false, 0},
        {"1,5", false, 0},
        {"", false, 0},
        {".", false, 0},
        // Exponents past the range of long: overflow and underflow must still be told apart.
        {"1e99999999999999999999", false, 0},
        {"0.001e-99999999999999999999", true, 0},
        {"123456e-99999999999999999999", true, 0},
        {"0.0001e99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_EQ(TextToReal(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

// 0.1 + 0.2 is held in binary as slightly more than 0.3. Rounding to 15 significant digits prints
// it as 0.3.
TEST(FloatToStr, UsesFixedNotationWhereFifteenDigitsFit) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {1.5, "1.5"},
        {-3, "-3"},
        {0.1 + 0.2, "0.3"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {123456789012345678.0, "1.23456789012346E17"},
        {2.0 / 3, "0.666666666666667"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
}

// Truncates toward zero. -2^63 is exact in a double and fits, but +2^63 is one past INT64_MAX and
// is refused, as is NaN.
TEST(RealToInteger, RefusesValuesWithoutA64BitIntegerPart) {
    int64_t v = 0;
    EXPECT_TRUE(RealToInteger(-1.9, v));
    EXPECT_EQ(v, -1);
    EXPECT_TRUE(RealToInteger(-9223372036854775808.0, v));
    EXPECT_FALSE(RealToInteger(9223372036854775808.0, v));
    EXPECT_FALSE(RealToInteger(std::nan(""), v));
}

// Full-width, Greek and Cyrillic letters change case, while ア stays whole because its trail byte
// is not taken as a letter. AnsiSameText ignores case but needs equal length.
TEST(AnsiCase, MapsLettersAndKeepsDoubleByteCharactersWhole) {
    using text::J;
    EXPECT_EQ(AnsiUpperCase(J("aＺｚαωЁёяア")), J("AＺＺΑΩЁЁЯア"));
    EXPECT_EQ(AnsiLowerCase(J("AＡΩЯНОア")), J("aａωяноア"));
    EXPECT_TRUE(AnsiSameText("Copy", "COPY"));
    EXPECT_FALSE(AnsiSameText("Copy", "COP"));
}

// Words split on spaces and tabs. Single quotes keep everything literally. Inside double quotes a
// backslash escapes only " and \, and other backslashes stay. $, backticks, ; | and & are plain
// text. Adjacent quoted parts join into one word, and '' yields one empty argument. An unclosed
// quote gives a result that tests false.
TEST(SplitCommandLine, FollowsShellQuotingWithoutExpansion) {
    using Args = std::vector<std::string>;
    EXPECT_EQ(SplitCommandLine("a  b\tc"), (Args{"a", "b", "c"}));
    EXPECT_EQ(SplitCommandLine("'a b' \"c d\" e\\ f"), (Args{"a b", "c d", "e f"}));
    EXPECT_EQ(SplitCommandLine("\"a\\\"b\\\\c\\d\""), (Args{"a\"b\\c\\d"}));
    EXPECT_EQ(SplitCommandLine("$HOME `x` ;|&"), (Args{"$HOME", "`x`", ";|&"}));
    EXPECT_EQ(SplitCommandLine("a'b'\"c\""), (Args{"abc"}));
    EXPECT_EQ(SplitCommandLine("''"), (Args{""}));
    EXPECT_EQ(SplitCommandLine(""), (Args{}));
    EXPECT_FALSE(SplitCommandLine("'open"));
    EXPECT_FALSE(SplitCommandLine("\"open"));
}

}  // namespace
}  // namespace zelmora::macro
