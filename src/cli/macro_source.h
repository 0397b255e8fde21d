#pragma once
// Reading a macro program file for the macro and convert commands.

#include <string>
#include <vector>

namespace zelmora::cli {

// The file's lines as CP932. A UTF-8 file (utf8 = true) is converted line by line; a line
// with a character CP932 cannot hold is refused with its line number (UsageError).
std::vector<std::string> MacroSourceLines(const std::string& path, bool utf8);

}  // namespace zelmora::cli
