/*
 * Builds a settings file path from the program folder and a name.
 */
#include "settings/cfg_files.h"

#include "files/program_folder.h"

namespace zelmora::settings {

std::string SettingsFilePath(const char* fileName) {
    return files::ProgramFolder() + "/" + fileName;
}

}  // namespace zelmora::settings
