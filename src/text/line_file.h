#pragma once
// Text files as lists of lines, the way the settings and rule files are read.

#include <string>
#include <string_view>
#include <vector>

namespace zelmora::text {

// Lines end at CR, LF or CR LF; a last line without an end still counts; an empty line
// is an entry; nothing after a NUL byte is read. "" gives no lines.
std::vector<std::string> SplitLines(std::string_view content);
// The whole file's bytes; false when it is missing or unreadable.
bool ReadWholeFile(const std::string& path, std::string& content);
// SplitLines of the file; a missing or unreadable file gives an empty list.
std::vector<std::string> LoadLines(const std::string& path);

}  // namespace zelmora::text
