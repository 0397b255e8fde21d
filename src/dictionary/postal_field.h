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

}  // namespace zelmora::dictionary
