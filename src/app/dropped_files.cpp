/*
 * Picks the two dictionary source files out of a list of dropped paths by how the paths end,
 * regardless of ASCII case.
 */
#include "app/dropped_files.h"

#include <cctype>

namespace zelmora::app {

namespace {

// Only the tail is upper-cased, so "/x/ken_all.csv" matches, and so does any path ending in these
// letters, whatever comes before them.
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
        // A later matching path replaces an earlier one.
        if (EndsWithUpper(path, "KEN_ALL.CSV")) files.general = path;
        if (EndsWithUpper(path, "JIGYOSYO.CSV")) files.business = path;
    }
    return files;
}

}  // namespace zelmora::app
