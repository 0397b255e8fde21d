#pragma once
// The program folder: where the dictionaries, the settings and the work files live.

#include <string>

namespace zelmora::files {

// Folder of the running executable, or $XDG_DATA_HOME/zelmora (default
// ~/.local/share/zelmora) when that is not writable or the program is installed.
// SetProgramFolder overrides it (tests, --dir options).
const std::string& ProgramFolder();
void SetProgramFolder(const std::string& folder);
// Folder of the running executable itself (/proc/self/exe), whatever SetProgramFolder or
// the environment say; "" when it cannot be read.
std::string ExecutableFolder();
// True when executableFolder is the bin folder of an installation (share/zelmora beside it).
bool IsInstalledProgram(const std::string& executableFolder);

}  // namespace zelmora::files
