#pragma once
// The five rule files in the program folder (the user's rewrite rules, block words, repeat
// notations and copy omit list): their names, their starting contents, how they are read
// into the lists the address search and the copy commands use, and how they are written.

#include <string>
#include <vector>

#include "text/sjis_string.h"

namespace zelmora::settings {

namespace rule_files {
inline constexpr const char* kCityRules = "ZELMOXF0.CFG";
inline constexpr const char* kTownRules = "ZELMOXF1.CFG";
inline constexpr const char* kBlockWords = "ZELMOXF2.CFG";
inline constexpr const char* kRepeatNotations = "ZEDOROR3.CFG";
inline constexpr const char* kOmitList = "ZELMOCP1.CFG";
}  // namespace rule_files

struct RewriteRule {
    SjisString before;
    SjisString after;
};

// The five lists as the searches use them.
struct RuleSet {
    std::vector<RewriteRule> cityRewriteRules;  // ZELMOXF0.CFG, as written
    std::vector<RewriteRule> townRewriteRules;  // ZELMOXF1.CFG, FullToHalf
    std::vector<SjisString> blockWords;         // ZELMOXF2.CFG, FullToHalf
    // ZEDOROR3.CFG: per line field1, TAB, field2, TAB, items of field 3, TAB, items of
    // field 4, TAB, items of field 5 (items split at "#").
    std::vector<std::vector<SjisString>> repeatNotations;
    std::vector<SjisString> omitList;  // ZELMOCP1.CFG as it stands
};

// Reads the five files of folder; a missing or unreadable file gives an empty list.
RuleSet LoadRuleSet(const std::string& folder);

// The stored lines of a rule file in the program folder: line ends CR, LF or CR LF, an
// empty line is an entry, nothing after a NUL byte; a missing or unreadable file gives an
// empty list.
std::vector<SjisString> ReadRuleFileLines(const char* fileName);
// The same, with refused set when the file is there but refused by the readers (not a
// regular file, or too large): the empty list then stands in for content never read.
std::vector<SjisString> ReadRuleFileLines(const char* fileName, bool& refused);
// True when the file in the program folder is there but refused by the readers.
bool RuleFileRefused(const char* fileName);
// Rewrites the file in the program folder whole (atomically), every entry followed by
// CR LF; an empty list gives an empty file. Throws SettingsError naming the file when it
// cannot be written, or when an entry holds a line end or NUL (it could not be read back
// as one entry).
void WriteRuleFileLines(const char* fileName, const std::vector<SjisString>& lines);

// The starting set, installed beside the program when a file is missing (a file that
// exists, even empty, is the user's and is never touched).
struct DefaultRuleFile {
    const char* name;                // ZELMOXF0.CFG …
    std::vector<std::string> lines;  // CP932
};
// The five files with their starting contents.
const std::vector<DefaultRuleFile>& DefaultRuleFiles();

// Writes each missing file into folder (CP932, CR LF, atomically). Returns the names of the
// files written; throws SettingsError naming a file that could not be written.
std::vector<std::string> InstallDefaultRuleFiles(const std::string& folder);

}  // namespace zelmora::settings
