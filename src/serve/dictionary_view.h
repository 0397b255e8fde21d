#pragma once
// One worker's view of the dictionary folder: its own session (lookups keep a cursor and
// file mappings, so a session belongs to one thread) and the user's rule lists. A dictionary
// replaced while the service runs (zelmora-cli update, a build, the window) is picked up by
// the next request, and no answer is ever made from parts of two dictionaries.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "dictionary/session.h"
#include "settings/rule_files.h"

namespace zelmora::serve {

// What tells one dictionary from the next: the record files as they are on disk and the
// markers of replacements in progress. Every replacement renames a new record file into
// place while its marker exists, so the four entries change with any replacement.
struct DictionaryStamp {
    struct File {
        bool exists = false;
        unsigned long long device = 0, inode = 0;
        long long size = 0, mtimeSec = 0, mtimeNsec = 0;
        bool operator==(const File&) const = default;
    };
    std::array<File, 4> files;  // Address.DAT, its marker, AddressJ.DAT, its marker
    bool operator==(const DictionaryStamp&) const = default;
    bool Replacing() const { return files[1].exists || files[3].exists; }
};

class DictionaryView {
  public:
    // shared: a session of the same folder whose prepared towns every view uses, so that a
    // city prepared by one worker serves all (its cache must exist before views are made).
    explicit DictionaryView(std::string folder, dictionary::Session* shared = nullptr);
    ~DictionaryView();
    DictionaryView(const DictionaryView&) = delete;
    DictionaryView& operator=(const DictionaryView&) = delete;

    // Runs answer on the current dictionary: reloads first when it was replaced, and runs
    // answer again when the session read files while it ran (a replacement noticed midway),
    // so its result comes from one dictionary. answer must have no effect but its result.
    template <typename Result>
    Result Answer(
        const std::function<Result(dictionary::Session&, const settings::RuleSet&)>& answer) {
        for (int attempt = 0;; ++attempt) {
            Current();
            uint64_t readings = ReadingsMade();
            bool last = attempt == 2;
            try {
                Result result = answer(session_, rules_);
                if (last || ReadingsMade() == readings) return result;
            } catch (...) {
                // A file that went away under a lookup is no error of the new dictionary.
                if (last || ReadingsMade() == readings) throw;
            }
        }
    }

    // The stamp of the folder now (no reload).
    DictionaryStamp Stamp() const;

  private:
    // Reloads the session when the folder has changed since the last look. The folder is
    // looked at only when its watch reported a change (or every time without a watch): the
    // file status calls would be most of a small request's cost.
    void Current();
    void Reload();
    // Readings of dictionary files the session has made so far.
    uint64_t ReadingsMade() const;

    std::string folder_;
    int folderFd_ = -1;
    dictionary::Session session_;
    settings::RuleSet rules_;
    DictionaryStamp loaded_;
    uint64_t seenChanges_ = 0;  // the folder's change count at the last look
    bool everLoaded_ = false;
};

}  // namespace zelmora::serve
