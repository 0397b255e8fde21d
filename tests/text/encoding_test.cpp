#include "text/encoding.h"

#include <gtest/gtest.h>

namespace zelmora::text {
namespace {

TEST(Utf8ToSjis, UsesTheCodePage932Mapping) {
    // These differ between CP932 and plain Shift_JIS.
    struct Case {
        const char* utf8;
        const char* sjis;
    } cases[] = {{"～", "\x81\x60"}, {"－", "\x81\x7C"}, {"￥", "\x81\x8F"},
                 {"∥", "\x81\x61"},  {"①", "\x87\x40"},  {"髙", "\xFB\xFC"},
                 {"ｱ", "\xB1"},      {"\\", "\\"},       {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToSjis(c.utf8), c.sjis) << c.utf8;
        EXPECT_EQ(SjisToUtf8(c.sjis), c.utf8) << c.utf8;
    }
}

TEST(Utf8ToSjis, RefusesOrSubstitutesWhatCp932CannotHold) {
    EXPECT_THROW(Utf8ToSjis("a😀b"), EncodingError);
    EXPECT_EQ(Utf8ToSjis("a😀b", Unmappable::Substitute), std::string("a") + kSjisSubstitute + "b");
    EXPECT_THROW(Utf8ToSjis("a\xFF"
                            "b"),
                 EncodingError);  // not UTF-8 at all
}

TEST(SjisToUtf8, SubstitutesInvalidBytesAndKeepsWhatFollows) {
    EXPECT_EQ(SjisToUtf8("a\x80"
                         "b"),
              "a\xEF\xBF\xBD"
              "b");
    // A lead byte before a line end stands alone: the line end is kept.
    EXPECT_EQ(SjisToUtf8("a\x82\n"), "a\xEF\xBF\xBD\n");
    EXPECT_EQ(SjisToUtf8("a\x82"), "a\xEF\xBF\xBD");  // truncated at the end
    EXPECT_THROW(SjisToUtf8("a\x80", Unmappable::Refuse), EncodingError);
}

TEST(J, GivesTheSameCachedTextForALiteral) {
    const char* literal = "郵便番号";
    const std::string& first = J(literal);
    EXPECT_EQ(first, Utf8ToSjis("郵便番号"));
    EXPECT_EQ(&J(literal), &first);
}

}  // namespace
}  // namespace zelmora::text
