#pragma once
// Loading and saving the user's settings: ZELMO.INI (copy options, macro folder) and the
// five rule files (settings/rule_files.h), all in the program folder.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "settings/rule_files.h"
#include "text/sjis_string.h"

namespace zelmora::settings {

// What the main window keeps from the settings.
struct MainSettings {
    bool yHiphon = false;          // leave "-" out of postal codes copied with the layout
    RuleSet rules;                 // the five rule lists of the session's folder
    bool serveWithWindow = false;  // Serve/Start: the HTTP service runs with the window
    std::string serveListen;       // Serve/Listen, "" for the service's default address
};

// Everything the options window edits, as it hands it back on OK. Lists hold the stored
// lines (rules as before TAB after, notations as five TAB-separated fields).
struct OptionValues {
    bool yHiphon = false;
    bool serveWithWindow = false;             // Serve/Start
    std::vector<SjisString> copyItems;        // chosen CopyItem names, in copy order
    std::vector<SjisString> omitPatterns;     // lines of the omit box
    std::string macroFolder;                  // a file-system path
    std::vector<SjisString> cityRules;        // ZELMOXF0.CFG
    std::vector<SjisString> townRules;        // ZELMOXF1.CFG
    std::vector<SjisString> blockWords;       // ZELMOXF2.CFG
    std::vector<SjisString> repeatNotations;  // ZEDOROR3.CFG
    // Rule files (ZELMOCP1.CFG, ZELMOXF0.CFG …) refused when read: their lists above are
    // empty stand-ins, and saving keeps the files as they are.
    std::set<std::string> unreadFiles;
};

// Folder/Macro of ZELMO.INI, or ProgramFolder + "/Macro" when empty (or unreadable as
// text); written back to the INI and created (one level) when missing. Failures of
// both are ignored. Returns a file-system path.
std::string ResolveMacroFolder();

// The copy items a first start writes, so that まとめてコピー copies something at once:
// 郵便番号, TAB, 都道府県名, 市町村名, 町域.
std::vector<SjisString> StartingCopyItems();

// Writes the starting copy items when there is no ZELMO.INI yet (an existing INI, even
// without copy items, is the user's) and the default macro folder when none is set, reads
// Copy/YHiphon and the Serve section, and reads the five rule lists of the dictionary
// folder. The dictionary session is the caller's to load. Failed writes are ignored: they
// must not keep the lists from loading.
MainSettings LoadSettings(const std::string& dictionaryFolder);

// The values the options window starts from; missing files give defaults and empty lists.
OptionValues ReadOptionValues();

// Writes the values in a fixed order: the Copy section (erased first), the layout shown
// through showLayout, Serve/Start, ZELMOCP1.CFG (lines blank after trimming left out), Folder/Macro
// and the four rule files. Throws SettingsError naming the file at the first failed
// write; the files written before it keep their new content, nothing after it is done.
// A rule file named in unreadFiles, or refused by the readers now, is never replaced by
// its list (that would destroy what could not be read): it is kept, and its path is
// returned, in the order above.
std::vector<std::string> SaveSettings(
    const OptionValues& values,
    const std::function<void(const SjisString& layout)>& showLayout = {});

}  // namespace zelmora::settings
