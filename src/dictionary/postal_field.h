#pragma once
// The postal-code input field: which keys it takes and how its text is kept in the form
// NNN-NNNN while the user types. Pure functions; the GUI field calls them.

#include <string>
#include <string_view>

namespace zelmora::dictionary {

// The field's text with its caret (0-based, in characters) and selection length.
struct PostalFieldText {
    std::string text;
    int caret = 0;
    int selection = 0;
};

constexpr char kBackspace = '\b';

// Whether a typed key reaches the field: digits and Backspace only; a digit typed with the
// caret right after the third character is dropped, and so is a Backspace (without a
// selection) whose character in front of the caret is the hyphen.
bool AcceptPostalKey(char key, const PostalFieldText& field);

// Removes every "-" and " ", pads the first three characters with spaces, then "-" and the
// characters 4 to 7. The caret stays, except that a caret at 3 moves past the hyphen.
PostalFieldText NormalizePostalField(const PostalFieldText& field);

// The search prefix: the normalised text without trailing hyphens and spaces.
std::string PostalSearchPrefix(std::string_view normalized);

// A prefix the page searches for: 3 characters, or 5 to 8.
bool IsSearchablePrefix(std::string_view prefix);

// The seven ASCII digits of a pasted CP932 text that is one whole postal code: 7 digits
// or 3 + hyphen + 4, digits and hyphen of either width, "〒" in front allowed, blanks and
// line ends around it ignored. "" for any other text (eight digits, a code in a sentence).
std::string WholePostalCode(std::string_view sjis);

// A digit of either width (CP932 full-width digits are two bytes) as its ASCII digit, 0
// for anything else; the field treats both widths alike.
char PostalDigit(std::string_view sjisChar);

}  // namespace zelmora::dictionary
