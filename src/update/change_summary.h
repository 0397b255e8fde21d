#pragma once
// What a new dictionary changes against the one in use: postal codes added and removed,
// codes whose addresses changed, and counts per prefecture. Written as a dated text file
// beside the dictionaries so that a user can look back.

#include <map>
#include <string>
#include <vector>

#include "dictionary/session.h"

namespace zelmora::update {

using SjisString = std::string;

// One entry as the summary compares it: code "100-0001" and the address text (CP932).
struct EntryText {
    SjisString code;
    SjisString prefecture;
    SjisString address;  // city + town (business: + block and name)
};

// Every entry of the kind's dictionary in folder, in record order; empty when it is missing.
std::vector<EntryText> ReadDictionaryEntries(const std::string& folder,
                                             dictionary::DictionaryKind kind);

struct CodeChange {
    SjisString code;
    SjisString prefecture;
    std::vector<SjisString> before;  // addresses of the code, sorted; empty when added
    std::vector<SjisString> after;   // empty when removed
};

struct PrefectureCounts {
    int added = 0, removed = 0, changed = 0;
};

struct ChangeSummary {
    std::vector<CodeChange> added, removed, changed;  // by code
    std::map<SjisString, PrefectureCounts> byPrefecture;
    size_t entriesBefore = 0, entriesAfter = 0;
    bool Empty() const { return added.empty() && removed.empty() && changed.empty(); }
};

ChangeSummary CompareEntries(const std::vector<EntryText>& before,
                             const std::vector<EntryText>& after);

// The report as text (CP932, LF line ends): counts, per prefecture, then every change.
// title names the data ("ken_all.zip"); maxListed caps each list (0 = all).
SjisString FormatChangeSummary(const ChangeSummary& summary, const std::string& title,
                               size_t maxListed = 0);

// Writes the full report as UTF-8 to folder/"changes-YYYY-MM-DD-<stem>.txt" (a number is
// added when that name exists) and returns the path. Throws SettingsError naming the file
// when it cannot be written.
std::string WriteChangeReport(const ChangeSummary& summary, const std::string& folder,
                              const std::string& title, const std::string& date);

}  // namespace zelmora::update
