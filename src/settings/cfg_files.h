#pragma once
// The settings files in the program folder and the line lists of the five CFG files.

#include <string>
#include <vector>

#include "text/sjis_string.h"

namespace zelmora::settings {

inline constexpr const char* kIniFile = "ZELMO.INI";

// ProgramFolder + "/" + file name.
std::string SettingsFilePath(const char* fileName);

// The lines of a CFG file: line ends CR, LF or CR LF, an empty line is an entry, nothing
// after a NUL byte; a missing or unreadable file gives an empty list.
std::vector<SjisString> ReadCfgLines(const char* fileName);
// Rewrites the file whole (atomically), every entry followed by CR LF; an empty list
// gives an empty file. Throws SettingsError naming the file when it cannot be written,
// or when an entry holds a line end or NUL (it could not be read back as one entry).
void WriteCfgLines(const char* fileName, const std::vector<SjisString>& lines);

}  // namespace zelmora::settings
