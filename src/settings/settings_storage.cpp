/*
 * Loads and saves the user's settings: the INI in the program folder and the five rule files.
 * LoadSettings and ResolveMacroFolder first try to seed the INI with the starting copy items when
 * there is no INI, and with the default macro folder when none is stored. They swallow
 * SettingsError so that loading goes on from a read-only folder. ReadOptionValues records rule
 * files the readers refused in unreadFiles. Before each rule file, SaveSettings checks that set
 * and RuleFileRefused again, so a refused file is kept rather than overwritten with its empty
 * list.
 */
#include "settings/settings_storage.h"

#include <sys/stat.h>

#include <cerrno>

#include "files/program_folder.h"
#include "settings/cfg_files.h"
#include "settings/copy_layout.h"
#include "settings/profile_file.h"
#include "settings/rule_files.h"
#include "settings/settings_error.h"
#include "text/encoding.h"
#include "text/line_file.h"
#include "text/sjis.h"

namespace zelmora::settings {

namespace {

constexpr const char* kFolderSection = "Folder";
constexpr const char* kMacroKey = "Macro";
constexpr const char* kCopySection = "Copy";
constexpr const char* kHyphenKey = "YHiphon";
constexpr const char* kServeSection = "Serve";
constexpr const char* kServeStartKey = "Start";
constexpr const char* kServeListenKey = "Listen";

std::string IniPath() {
    return SettingsFilePath(kIniFile);
}

std::string DefaultMacroFolder() {
    return files::ProgramFolder() + "/Macro";
}

// The INI holds CP932; the file system wants UTF-8. A stored value that is not valid
// CP932 cannot name a folder and reads as unset.
std::string StoredMacroFolder() {
    SjisString stored = ReadProfileText(IniPath(), kFolderSection, kMacroKey);
    try {
        return text::SjisToUtf8(stored, text::Unmappable::Refuse);
    } catch (const text::EncodingError&) {
        return {};
    }
}

// Writes Folder/Macro; a path that CP932 cannot hold is refused rather than mangled.
void WriteMacroFolder(const std::string& folder) {
    SjisString stored;
    try {
        stored = text::Utf8ToSjis(folder, text::Unmappable::Refuse);
    } catch (const text::EncodingError&) {
        throw SettingsError(text::J("マクロの格納場所に保存できない文字があります: ") +
                            text::Utf8ToSjis(folder, text::Unmappable::Substitute));
    }
    WriteProfileText(IniPath(), kFolderSection, kMacroKey, stored);
}

void TryWriteMacroFolder(const std::string& folder) {
    try {
        WriteMacroFolder(folder);
    } catch (const SettingsError&) {
        // Read-only program folder or a name CP932 cannot hold: the value is still used.
    }
}

void TryWriteStartingCopyItems() {
    std::string ini = IniPath();
    struct stat st {};
    // Only a definite ENOENT counts as no INI. An existing INI, or a stat failing for another
    // reason, is left untouched, so a user's INI without copy items stays without them.
    if (stat(ini.c_str(), &st) == 0 || errno != ENOENT) return;
    try {
        std::vector<SjisString> items = StartingCopyItems();
        // Keys are numbered from 0, so the five starting items become Copyitem0 to Copyitem4.
        for (size_t i = 0; i < items.size(); ++i)
            WriteProfileText(ini, kCopySection, "Copyitem" + std::to_string(i), items[i]);
    } catch (const SettingsError&) {
        // A read-only program folder: the layout stays empty, as the INI is.
    }
}

std::vector<SjisString> NonBlankLines(const std::vector<SjisString>& lines) {
    std::vector<SjisString> kept;
    // A line holding only blanks is dropped; kept lines keep their blanks.
    for (const auto& line : lines)
        if (!text::TrimBlanks(line).empty()) kept.push_back(line);
    return kept;
}

}  // namespace

std::string ResolveMacroFolder() {
    std::string folder = StoredMacroFolder();
    if (folder.empty()) folder = DefaultMacroFolder();
    // The folder is written back even when it came from the INI. A failed write is ignored and the
    // path is still returned.
    TryWriteMacroFolder(folder);
    struct stat st {};
    // Only the last path component is created. If its parent does not exist, mkdir fails and the
    // path is returned all the same.
    if (stat(folder.c_str(), &st) != 0) mkdir(folder.c_str(), 0777);  // one level only
    return folder;
}

std::vector<SjisString> StartingCopyItems() {
    return {text::J("郵便番号"), text::J("TABキー(Excel等で有効)"), text::J("都道府県名"),
            text::J("市町村名"), text::J("町域")};
}

MainSettings LoadSettings(const std::string& dictionaryFolder) {
    TryWriteStartingCopyItems();
    // A stored value that is not valid CP932 also reads as empty, so it is replaced by the default
    // here.
    if (StoredMacroFolder().empty()) TryWriteMacroFolder(DefaultMacroFolder());
    MainSettings settings;
    settings.yHiphon = ReadProfileInt(IniPath(), kCopySection, kHyphenKey, 0) != 0;
    settings.serveWithWindow = ReadProfileInt(IniPath(), kServeSection, kServeStartKey, 0) != 0;
    settings.serveListen = ReadProfileText(IniPath(), kServeSection, kServeListenKey);
    settings.rules = LoadRuleSet(dictionaryFolder);
    return settings;
}

OptionValues ReadOptionValues() {
    OptionValues values;
    values.yHiphon = ReadProfileInt(IniPath(), kCopySection, kHyphenKey, 0) != 0;
    values.serveWithWindow = ReadProfileInt(IniPath(), kServeSection, kServeStartKey, 0) != 0;
    values.copyItems = ReadCopyItems();
    auto read = [&](const char* name) {
        bool refused = false;
        auto lines = ReadRuleFileLines(name, refused);
        // Refusal is recorded under the file-name constant itself, the same key SaveSettings later
        // looks up in unreadFiles.
        if (refused) values.unreadFiles.insert(name);
        return lines;
    };
    values.omitPatterns = read(rule_files::kOmitList);
    values.macroFolder = StoredMacroFolder();
    values.cityRules = read(rule_files::kCityRules);
    values.townRules = read(rule_files::kTownRules);
    values.blockWords = read(rule_files::kBlockWords);
    values.repeatNotations = read(rule_files::kRepeatNotations);
    return values;
}

std::vector<std::string> SaveSettings(
    const OptionValues& values, const std::function<void(const SjisString& layout)>& showLayout) {
    std::string ini = IniPath();
    // Erasing the section first drops Copyitem keys beyond the new list. For example, four stored
    // items and three new ones would otherwise leave Copyitem3 behind.
    EraseProfileSection(ini, kCopySection);
    WriteProfileText(ini, kCopySection, kHyphenKey, values.yHiphon ? "1" : "0");
    for (size_t i = 0; i < values.copyItems.size(); ++i)
        WriteProfileText(ini, kCopySection, "Copyitem" + std::to_string(i),
                         text::TrimBlanks(values.copyItems[i]));
    // The layout is shown once the Copy section is written and before any rule file, so a later
    // failed write leaves it shown.
    if (showLayout) showLayout(BuildCopyLayout(values.copyItems));
    WriteProfileText(ini, kServeSection, kServeStartKey, values.serveWithWindow ? "1" : "0");
    std::vector<std::string> kept;
    auto write = [&](const char* name, const std::vector<SjisString>& lines) {
        // Refusal is checked again at save time, so a file that has become a FIFO, or has grown
        // past the limit since the window read it, is kept as well.
        if (values.unreadFiles.count(name) != 0 || RuleFileRefused(name))
            kept.push_back(SettingsFilePath(name));
        else
            WriteRuleFileLines(name, lines);
    };
    write(rule_files::kOmitList, NonBlankLines(values.omitPatterns));
    // This throws SettingsError for a path CP932 cannot hold. ZELMOCP1.CFG is already written by
    // then, and the four rule files after it are not.
    WriteMacroFolder(values.macroFolder);
    write(rule_files::kCityRules, values.cityRules);
    write(rule_files::kTownRules, values.townRules);
    write(rule_files::kBlockWords, values.blockWords);
    write(rule_files::kRepeatNotations, values.repeatNotations);
    return kept;
}

}  // namespace zelmora::settings
