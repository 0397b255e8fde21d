#pragma once
// TService: path helpers, the program folder, temporary files and the number test.

#include <string>
#include <string_view>

namespace zelmora::text {

// Full path of text (made absolute against the current folder) up to its last "/".
std::string PathDir(std::string_view path);
// Everything after the last "/"; the path itself when it has none.
std::string PathFileName(std::string_view path);

// Folder of the running executable, or $XDG_DATA_HOME/zelmora (default
// ~/.local/share/zelmora) when that is not writable or the program is installed.
// SetProgramFolder overrides it (tests, --dir options).
const std::string& ProgramFolder();
void SetProgramFolder(const std::string& folder);
// True when executableFolder is the bin folder of an installation (share/zelmora beside it).
bool IsInstalledProgram(const std::string& executableFolder);

// Creates a new empty file "__#<unique>" in the program folder (O_EXCL) and returns
// its full path; "" when it cannot be created.
std::string MakeTempFileName();
// The same in another folder (a session whose folder is not the program folder).
std::string MakeTempFileName(const std::string& folder);

// Digits, a sign at the first place, at most one point; "" is not numeric.
bool IsNumeric(std::string_view text);

}  // namespace zelmora::text
