#pragma once
// The copy omit list: patterns (ZELMOCP1.CFG) that strip unwanted parts from a town text
// before it is copied or handed to a macro.

#include <string>
#include <string_view>
#include <vector>

namespace zelmora::linemacro {

using SjisString = std::string;

// Applies every pattern in list order, each to the result of the one before:
//   "X"      removes every X;
//   "*X"     drops everything up to and including the first X, then every further X;
//   "X*"     keeps only what stands before the first X;
//   "A*B..." removes from the first A through the first B after it (B ends at a second "*").
// Matches start at character boundaries only, so a pattern never cuts a double-byte
// character in two. Empty patterns and patterns whose search text is empty change nothing.
SjisString ApplyOmitList(const std::vector<SjisString>& omitList, std::string_view text);

}  // namespace zelmora::linemacro
