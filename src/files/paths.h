#pragma once
// Splitting a path into its folder and its file name.

#include <string>
#include <string_view>

namespace zelmora::files {

// Full path of text (made absolute against the current folder) up to its last "/".
std::string PathDir(std::string_view path);
// Everything after the last "/"; the path itself when it has none.
std::string PathFileName(std::string_view path);

}  // namespace zelmora::files
