#pragma once
// The line macros installed in an empty macro folder, so that a first conversion has
// something useful to run. Each first line is the macro's description.

#include <string>
#include <vector>

namespace zelmora::linemacro {

struct DefaultMacro {
    const char* fileName;  // NAME.LMC
    const char* utf8Text;  // the macro as it is kept in the source tree
};
const std::vector<DefaultMacro>& DefaultMacros();

// The lines of a default macro in CP932, as written into the folder.
std::vector<std::string> DefaultMacroLines(const DefaultMacro& macro);

// Writes the default macros (CP932, CR LF) into folder when it holds no .LMC file yet, so
// a user who removed or edited them keeps his own. Returns the names written; a file that
// cannot be written is skipped.
std::vector<std::string> InstallDefaultMacros(const std::string& folder);

}  // namespace zelmora::linemacro
