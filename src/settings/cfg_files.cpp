#include "settings/cfg_files.h"

#include <string_view>

#include "settings/atomic_file.h"
#include "settings/settings_error.h"
#include "text/encoding.h"
#include "text/line_file.h"
#include "text/service.h"

namespace zelmora::settings {

std::string SettingsFilePath(const char* fileName) {
    return text::ProgramFolder() + "/" + fileName;
}

std::vector<SjisString> ReadCfgLines(const char* fileName) {
    return text::LoadLines(SettingsFilePath(fileName));
}

void WriteCfgLines(const char* fileName, const std::vector<SjisString>& lines) {
    std::string path = SettingsFilePath(fileName);
    std::string content;
    for (const auto& line : lines) {
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            throw SettingsError(text::J("改行文字を含む行は保存できません: ") +
                                text::Utf8ToSjis(path, text::Unmappable::Substitute));
        content += line;
        content += "\r\n";
    }
    ReplaceFile(path, content);
}

}  // namespace zelmora::settings
