/*
 * Checks IsNumeric: an optional leading sign, digits and at most one point, with no blanks or
 * exponents; a sign or a point alone still counts, but empty text does not.
 */
#include "text/numeric.h"

#include <gtest/gtest.h>

namespace zelmora::text {
namespace {

TEST(IsNumeric, AcceptsDigitsALeadingSignAndOnePoint) {
    struct Case {
        const char* text;
        bool numeric;
    } cases[] = {{"-12.5", true}, {"123", true},  {"+", true},    {"-", true},      {".", true},
                 {"+.5", true},   {"", false},    {"1-2", false}, {"1.2.3", false}, {" 12", false},
                 {"1e5", false},  {"--1", false}, {"12 ", false}};
    for (const auto& c : cases) EXPECT_EQ(IsNumeric(c.text), c.numeric) << "'" << c.text << "'";
}

}  // namespace
}  // namespace zelmora::text
