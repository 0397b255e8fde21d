#pragma once
// Files dropped on the tool bar: which of them are the published KEN_ALL.CSV and
// JIGYOSYO.CSV, for the data-make window. No Qt here.

#include <string>
#include <vector>

namespace zelmora::app {

struct DroppedDictionaryFiles {
    std::string general;   // the last path ending in KEN_ALL.CSV, or ""
    std::string business;  // the last path ending in JIGYOSYO.CSV, or ""
};

// Names are compared without regard to ASCII case.
DroppedDictionaryFiles ClassifyDroppedFiles(const std::vector<std::string>& paths);

}  // namespace zelmora::app
