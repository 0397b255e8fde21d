#pragma once
// The nine copy items and the copy layout built from the chosen ones.

#include <array>
#include <string>
#include <vector>

#include "text/sjis_string.h"

namespace zelmora::settings {

struct CopyItem {
    const char* name;   // as the options window offers it (UTF-8 literal; J() for CP932)
    const char* token;  // its token in the CopyLayout (UTF-8 literal)
};

// In the order the options window lists them.
const std::array<CopyItem, 9>& CopyItems();
// The nine names in CP932.
std::vector<SjisString> CopyItemNames();

// Tokens of the items separated by single blanks; an item is trimmed first, one whose
// first three characters are "TAB" is the TAB item, and an unknown name adds no token
// (its blank is added all the same).
SjisString BuildCopyLayout(const std::vector<SjisString>& items);

// Copy/Copyitem0, Copyitem1, ... of ZELMO.INI up to the first missing or empty value.
std::vector<SjisString> ReadCopyItems();
// The layout of the stored items: what the main window shows at start-up and after the
// options window, and what the options window shows when it opens.
SjisString StoredCopyLayout();

}  // namespace zelmora::settings
