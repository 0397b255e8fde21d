#pragma once
// The copy omit list (ZELMOCP1.CFG): patterns whose text is cut out of a town before it is
// copied. Used by the window's copy commands and by the line macros' address function.

#include <string>
#include <string_view>
#include <vector>

#include "text/sjis_string.h"

namespace zelmora::settings {

// Applies every pattern in list order, each to the result of the one before:
//   "X"      every X removed;
//   "*X"     everything up to and including the first X removed, then every further X;
//   "X*"     only what stands before the first X kept;
//   "A*B"    from the first A through the first B after it removed.
// Patterns are found at character starts only, so a match never cuts a double-byte
// character in two.
SjisString ApplyOmitList(std::string_view text, const std::vector<SjisString>& omitList);

}  // namespace zelmora::settings
