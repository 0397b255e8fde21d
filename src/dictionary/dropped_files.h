#pragma once
// Files dropped on the tool bar or on the panels of the data-make window: which of them
// are Japan Post's published files. No Qt here.

#include <string>
#include <vector>

namespace zelmora::dictionary {

struct DroppedDictionaryFiles {
    std::string general;   // the last path ending in KEN_ALL.CSV or KEN_ALL.ZIP, or ""
    std::string business;  // the last path ending in JIGYOSYO.CSV or JIGYOSYO.ZIP, or ""
};

// The tool bar's rule: the end of each path, without regard to ASCII case.
DroppedDictionaryFiles ClassifyDroppedFiles(const std::vector<std::string>& paths);

// The two path panels of the data-make window.
enum class DictionaryPanel { General, Business };

struct PanelDrop {
    bool accepted = false;
    std::string path;     // the path the panel shows now, when accepted
    std::string message;  // why not, in UTF-8, when refused
};

// A panel takes exactly one file whose name is the panel's published file (KEN_ALL.CSV or
// ken_all.zip, JIGYOSYO.CSV or jigyosyo.zip) in any letter case; the folder does not count.
PanelDrop CheckPanelDrop(DictionaryPanel panel, const std::vector<std::string>& paths);

}  // namespace zelmora::dictionary
