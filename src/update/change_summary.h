#pragma once
// What a new dictionary changes against the one in use: postal codes added and removed,
// codes whose addresses changed, and counts per prefecture. Written as a dated text file
// beside the dictionaries so that a user can look back.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/mapped_file.h"
#include "dictionary/session.h"
#include "text/sjis_string.h"

namespace zelmora::update {

// One entry as the summary shows it (CP932).
struct EntryText {
    SjisString code;  // "100-0001"
    SjisString prefecture;
    SjisString address;  // city + town (business: + block, a full-width blank, name)
};

// A dictionary's files as they are when the snapshot is taken. The mapping outlives a
// rebuild that renames new files over them, so the old dictionary can be compared with
// the new one after the build.
class DictionarySnapshot {
  public:
    DictionarySnapshot(const std::string& folder, dictionary::DictionaryKind kind);

    // Entries in postal-code order (the postal index); none when the dictionary is missing.
    size_t Size() const { return entries_.size(); }
    std::string_view Code(size_t i) const { return entries_[i].code; }
    // The entry's stored bytes: equal bytes mean an equal entry.
    std::string_view Bytes(size_t i) const { return entries_[i].bytes; }
    EntryText Text(size_t i) const;

  private:
    struct Ref {
        std::string_view code, bytes;
        int32_t record;
    };
    bool general_;
    std::unique_ptr<dictionary::MappedFile> records_, index_;
    std::vector<Ref> entries_;
};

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
    bool firstBuild = false;  // nothing before: the lists stay empty, codesAfter counts
    size_t codesAfter = 0;
    bool Empty() const { return added.empty() && removed.empty() && changed.empty(); }
};

// The addresses of one code are compared as a set; a change of readings alone is none.
ChangeSummary CompareDictionaries(const DictionarySnapshot& before,
                                  const DictionarySnapshot& after);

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
