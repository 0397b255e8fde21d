#include "settings/cfg_files.h"

#include "text/service.h"

namespace zelmora::settings {

std::string SettingsFilePath(const char* fileName) {
    return text::ProgramFolder() + "/" + fileName;
}

}  // namespace zelmora::settings
