#pragma once
// Where the settings files live: the program folder.

#include <string>

namespace zelmora::settings {

inline constexpr const char* kIniFile = "ZELMO.INI";

// ProgramFolder + "/" + file name.
std::string SettingsFilePath(const char* fileName);

}  // namespace zelmora::settings
