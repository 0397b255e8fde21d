#pragma once
// Text files as lists of lines, the way the settings and rule files are read.

#include <string>
#include <string_view>
#include <vector>

namespace zelmora::text {

// What a NUL byte means to SplitLines: the settings, rule and result files end at their
// first NUL; a macro's source keeps it as a byte like any other.
enum class NulByte { EndsText, IsText };

// Lines end at CR, LF or CR LF; a last line without an end still counts; an empty line
// is an entry. "" gives no lines.
std::vector<std::string> SplitLines(std::string_view content, NulByte nul);
// The whole file's bytes; false when it is missing or unreadable.
bool ReadWholeFile(const std::string& path, std::string& content);
// SplitLines of the file, ending at a NUL byte; a missing or unreadable file gives an empty list.
std::vector<std::string> LoadLines(const std::string& path);

}  // namespace zelmora::text
