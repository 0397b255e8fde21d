#pragma once
// Reading a macro program file for the macro and convert commands.

#include <optional>
#include <string>
#include <vector>

#include "text/text_input.h"

namespace zelmora::cli {

// The file's lines as CP932. A UTF-8 file (utf8 = true) is converted line by line; a line
// with a character CP932 cannot hold is refused with its line number (UsageError).
std::vector<std::string> MacroSourceLines(const std::string& path, bool utf8);
// The file's lines as CP932, read in the encoding it is found in (or the one forced); a line
// that cannot be read is refused with its line number (UsageError).
std::vector<std::string> MacroSourceLines(const std::string& path,
                                          std::optional<text::TextForm> forced);

}  // namespace zelmora::cli
