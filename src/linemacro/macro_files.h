#pragma once
// Line-macro files (NAME.LMC) of the macro folder: listing them for the macro lists of the
// windows, and reading and writing them for the macro editor.

#include <string>
#include <vector>

#include "text/encoding.h"

namespace zelmora::linemacro {

// One macro file of the folder.
struct MacroFile {
    std::string fileName;    // the name as it is in the folder (a file-system name)
    SjisString description;  // the file's first line (CP932); "" when it cannot be read
};

// Order of a listing: the windows sort their lists by the entry text; the auto-search
// panel keeps the order in which the folder yields the files.
enum class MacroOrder { Sorted, AsFound };

// Every ordinary file of folder whose name ends in ".LMC" in any letter case; folders,
// hidden files (a leading ".") and names that are only the extension are left out. An
// unreadable or missing folder gives an empty list.
std::vector<MacroFile> ListMacroFiles(const std::string& folder,
                                      MacroOrder order = MacroOrder::Sorted);

// The text that stands for a macro in a list (CP932): the file name in upper case (ASCII
// letters), " : " and the description.
SjisString MacroListEntry(const MacroFile& macro);

// Extension of a macro name: from its last "." on ("" when it has none).
std::string NameExtension(const std::string& name);
// True when name has an extension other than exactly ".LMC" (the editor then asks first).
bool HasForeignExtension(const std::string& name);
// name with the extension ".LMC", added or replacing the one it has.
std::string WithMacroExtension(const std::string& name);
// A name the editor may write into the macro folder: not empty, no "/", not "." or "..",
// no NUL byte.
bool IsPlainMacroName(const std::string& name);

// The lines of a macro file (CP932); an unreadable file gives no lines.
std::vector<SjisString> ReadMacroLines(const std::string& path);
// Writes lines (CP932), each followed by CR LF, replacing path only once the whole text is
// written. 0 on success, else the errno of the failure.
int WriteMacroFile(const std::string& path, const std::vector<SjisString>& lines);

}  // namespace zelmora::linemacro
