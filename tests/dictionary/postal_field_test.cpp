// The postal-code field typed key by key.

#include "dictionary/postal_field.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace zelmora::dictionary {
namespace {

// Types a key into the field at its caret as an edit box would, then normalises.
PostalFieldText Type(PostalFieldText field, char key) {
    // A refused key returns the field untouched, caret and selection included, so no normalisation
    // runs: backspace with the caret just after the hyphen, for example, changes nothing.
    if (!AcceptPostalKey(key, field)) return field;
    if (key == kBackspace) {
        // A selection runs forward from the caret, so its bytes are erased and the caret stays
        // put: {"123-4", 3, 2} loses "-4" and leaves "123" before normalising.
        if (field.selection > 0) {
            field.text.erase(field.caret, field.selection);
        } else if (field.caret > 0) {
            // Without a selection the byte before the caret goes and the caret steps back with it;
            // at caret 0 nothing happens.
            field.text.erase(field.caret - 1, 1);
            --field.caret;
        }
    } else {
        field.text.insert(field.caret, 1, key);
        ++field.caret;
    }
    // The selection is cleared after every accepted key, so NormalizePostalField only ever sees a
    // bare caret here.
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
    // The hyphen is shown from the first key on, with blanks holding the three places in front of
    // it; the four digits after it are not padded.
    EXPECT_EQ(shown, (std::vector<std::string>{"1  -", "12 -", "123-", "123-4", "123-45", "123-456",
                                               "123-4567"}));
    // The caret ends at 8: seven digits plus the hyphen.
    EXPECT_EQ(field.caret, 8);
}

// Backspace is refused when the byte before the caret is the hyphen, but accepted over a selection
// even when the selection covers the hyphen; a digit at caret 3 of "12 -" is refused.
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
    // The case name is streamed so that a failing row can be told apart.
    for (const auto& c : cases) EXPECT_EQ(AcceptPostalKey(c.key, c.field), c.accepted) << c.name;
}

TEST(PostalField, DeletingDigits) {
    PostalFieldText field{"123-4", 5, 0};
    field = Type(field, kBackspace);
    EXPECT_EQ(field.text, "123-");
    // The search prefix drops the trailing hyphen when no digit follows it.
    EXPECT_EQ(PostalSearchPrefix(field.text), "123");
    field = Type(field, kBackspace);  // at the hyphen: nothing happens
    EXPECT_EQ(field.text, "123-");
    field.caret = 3;
    for (int i = 0; i < 3; ++i) field = Type(field, kBackspace);
    // Deleting a digit in front of the hyphen blanks its place instead of shortening the text, so
    // "-" stays at index 3.
    EXPECT_EQ(field.text, "   -");
    EXPECT_EQ(PostalSearchPrefix(field.text), "");
}

TEST(PostalField, PastedTextIsNormalised) {
    EXPECT_EQ(NormalizePostalField({"1234567", 7, 0}).text, "123-4567");
    EXPECT_EQ(NormalizePostalField({"123-4567", 8, 0}).text, "123-4567");
    // A blank inside the digits is dropped, and the hyphen is put back after the third digit.
    EXPECT_EQ(NormalizePostalField({"12 3-45", 7, 0}).text, "123-45");
}

TEST(PostalField, CaretPastTheHyphenAndSelectionKept) {
    // Caret 3 sits between the digits and the hyphen; normalising moves it past the hyphen to 4
    // and keeps the selection length of 1.
    auto out = NormalizePostalField({"123 -", 3, 1});
    EXPECT_EQ(out.caret, 4);
    EXPECT_EQ(out.selection, 1);
}

TEST(PostalField, SearchablePrefixes) {
    for (const char* p : {"123", "123-4", "123-45", "123-4567"})
        EXPECT_TRUE(IsSearchablePrefix(p)) << p;
    // Three digits alone are searchable, and so is a hyphen with at least one digit after it;
    // "123-" is not, and neither is anything shorter than three digits.
    for (const char* p : {"", "12", "123-"}) EXPECT_FALSE(IsSearchablePrefix(p)) << p;
}

TEST(PostalField, AWholeCodeIsTakenFromAPasteInItsEverydayForms) {
    struct Case {
        const char* pasted;  // UTF-8 here, CP932 on the clipboard
        const char* code;
    };
    // One leading 〒 is allowed, with or without a blank after it, and so are full-width digits and
    // hyphens and surrounding blanks (full-width, CR and LF included); anything else around or
    // inside the seven digits gives "".
    const Case cases[] = {
        {"1000001", "1000001"},
        {"100-0001", "1000001"},  // what copying a row's code gives
        {"〒100-0001", "1000001"},
        {"〒 100-0001", "1000001"},
        {"１０００００１", "1000001"},
        {"１００－０００１", "1000001"},
        {" 100-0001\r\n", "1000001"},  // a spreadsheet cell
        {"　〒１００-0001　", "1000001"},
        // not one whole code
        {"10000011", ""},
        {"100001", ""},
        {"1000-001", ""},
        {"100--0001", ""},
        {"100 0001", ""},
        {"-1000001", ""},
        {"100-0001〒", ""},
        {"〒〒100-0001", ""},
        {"東京都100-0001", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WholePostalCode(test::Sjis(c.pasted)), c.code) << c.pasted;
}

TEST(PostalField, DigitsOfBothWidthsAreDigits) {
    // Only a single digit of either width maps to its ASCII digit; every other input, including
    // full-width letter O, a kanji numeral and the empty string, gives 0.
    EXPECT_EQ(PostalDigit("7"), '7');
    EXPECT_EQ(PostalDigit(test::Sjis("０")), '0');
    EXPECT_EQ(PostalDigit(test::Sjis("９")), '9');
    for (const char* other : {"a", "-", "－", "〒", "Ｏ", "九", ""})
        EXPECT_EQ(PostalDigit(test::Sjis(other)), 0) << other;
}

}  // namespace
}  // namespace zelmora::dictionary
