/*
 * Sorts dropped paths into Japan Post's general and business files. ClassifyDroppedFiles compares
 * only the end of each path, ignoring ASCII case, and a later match replaces an earlier one.
 * CheckPanelDrop takes a single path and leaves the name check to csv_source's IsGeneralSourceName
 * and IsBusinessSourceName.
 */
#include "dictionary/dropped_files.h"

#include <cctype>

#include "dictionary/csv_source.h"

namespace zelmora::dictionary {

namespace {

// name must already be upper case, since only the path's tail is upper-cased: "/tmp/ken_all.zip"
// matches "KEN_ALL.ZIP".
bool EndsWithUpper(const std::string& path, const std::string& name) {
    if (path.size() < name.size()) return false;
    std::string tail = path.substr(path.size() - name.size());
    for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return tail == name;
}

}  // namespace

DroppedDictionaryFiles ClassifyDroppedFiles(const std::vector<std::string>& paths) {
    DroppedDictionaryFiles files;
    for (const auto& path : paths) {
        // The builders read the zip files as published, so those are taken too.
        if (EndsWithUpper(path, "KEN_ALL.CSV") || EndsWithUpper(path, "KEN_ALL.ZIP"))
            files.general = path;
        if (EndsWithUpper(path, "JIGYOSYO.CSV") || EndsWithUpper(path, "JIGYOSYO.ZIP"))
            files.business = path;
    }
    return files;
}

PanelDrop CheckPanelDrop(DictionaryPanel panel, const std::vector<std::string>& paths) {
    PanelDrop drop;
    // Zero paths and several paths are both refused before any name is looked at.
    if (paths.size() != 1) {
        drop.message = "ファイルを１つだけ指定してください";
        return drop;
    }
    bool general = panel == DictionaryPanel::General;
    drop.accepted = general ? dictionary::IsGeneralSourceName(paths[0])
                            : dictionary::IsBusinessSourceName(paths[0]);
    if (drop.accepted)
        drop.path = paths[0];
    else
        drop.message =
            general ? "KEN_ALL.CSV でなくてはいけません" : "JIGYOSYO.CSV でなくてはいけません";
    return drop;
}

}  // namespace zelmora::dictionary
