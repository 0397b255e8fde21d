// The postal-code field typed key by key.

#include "dictionary/postal_field.h"

#include <gtest/gtest.h>

namespace zelmora::dictionary {
namespace {

// Types a key into the field at its caret as an edit box would, then normalises.
PostalFieldText Type(PostalFieldText field, char key) {
    if (!AcceptPostalKey(key, field)) return field;
    if (key == kBackspace) {
        if (field.selection > 0) {
            field.text.erase(field.caret, field.selection);
        } else if (field.caret > 0) {
            field.text.erase(field.caret - 1, 1);
            --field.caret;
        }
    } else {
        field.text.insert(field.caret, 1, key);
        ++field.caret;
    }
    field.selection = 0;
    return NormalizePostalField(field);
}

TEST(PostalField, TypingDigitsShowsTheCodeFormAfterEachKey) {
    PostalFieldText field;
    std::vector<std::string> shown;
    for (char key : std::string("1234567")) {
        field = Type(field, key);
        shown.push_back(field.text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1  -", "12 -", "123-", "123-4", "123-45", "123-456",
                                               "123-4567"}));
    EXPECT_EQ(field.caret, 8);
}

TEST(PostalField, KeyFilter) {
    struct Case {
        const char* name;
        PostalFieldText field;
        char key;
        bool accepted;
    } cases[] = {
        {"digit", {"1  -", 1, 0}, '2', true},
        {"letter", {"1  -", 1, 0}, 'a', false},
        {"hyphen", {"123-", 4, 0}, '-', false},
        {"digit in front of the hyphen", {"12 -", 3, 0}, '5', false},
        {"backspace after the hyphen", {"123-", 4, 0}, kBackspace, false},
        {"backspace after a digit", {"123-4", 5, 0}, kBackspace, true},
        {"backspace over a selection with the hyphen", {"123-4", 3, 2}, kBackspace, true},
    };
    for (const auto& c : cases) EXPECT_EQ(AcceptPostalKey(c.key, c.field), c.accepted) << c.name;
}

TEST(PostalField, DeletingDigits) {
    PostalFieldText field{"123-4", 5, 0};
    field = Type(field, kBackspace);
    EXPECT_EQ(field.text, "123-");
    EXPECT_EQ(PostalSearchPrefix(field.text), "123");
    field = Type(field, kBackspace);  // at the hyphen: nothing happens
    EXPECT_EQ(field.text, "123-");
    field.caret = 3;
    for (int i = 0; i < 3; ++i) field = Type(field, kBackspace);
    EXPECT_EQ(field.text, "   -");
    EXPECT_EQ(PostalSearchPrefix(field.text), "");
}

TEST(PostalField, PastedTextIsNormalised) {
    EXPECT_EQ(NormalizePostalField({"1234567", 7, 0}).text, "123-4567");
    EXPECT_EQ(NormalizePostalField({"123-4567", 8, 0}).text, "123-4567");
    EXPECT_EQ(NormalizePostalField({"12 3-45", 7, 0}).text, "123-45");
}

TEST(PostalField, CaretPastTheHyphenAndSelectionKept) {
    auto out = NormalizePostalField({"123 -", 3, 1});
    EXPECT_EQ(out.caret, 4);
    EXPECT_EQ(out.selection, 1);
}

TEST(PostalField, SearchablePrefixes) {
    for (const char* p : {"123", "123-4", "123-45", "123-4567"})
        EXPECT_TRUE(IsSearchablePrefix(p)) << p;
    for (const char* p : {"", "12", "123-"}) EXPECT_FALSE(IsSearchablePrefix(p)) << p;
}

}  // namespace
}  // namespace zelmora::dictionary
