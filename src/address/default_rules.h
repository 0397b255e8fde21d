#pragma once
// The starting set of the five rule files, installed beside the program when they are
// missing (a file that exists, even empty, is the user's and is never touched).

#include <string>
#include <vector>

namespace zelmora::address {

struct DefaultRuleFile {
    const char* name;                // ZELMOXF0.CFG …
    std::vector<std::string> lines;  // CP932
};
// The five files with their starting contents.
const std::vector<DefaultRuleFile>& DefaultRuleFiles();

// Writes each missing file into folder (CP932, CR LF, atomically). Returns the names of the
// files written; throws settings::SettingsError naming a file that could not be written.
std::vector<std::string> InstallDefaultRuleFiles(const std::string& folder);

}  // namespace zelmora::address
