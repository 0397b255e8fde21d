#pragma once
// Replacing a dictionary's four files all or nothing, and finishing a replacement that a
// crash cut short: what readers need before they open a dictionary, without the writer.

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "text/leftovers.h"

namespace zelmora::dictionary {

// The four files of one dictionary and the name of its commit marker.
struct DictionaryFileSet {
    const char* names[4];  // record file, city index, prefecture index, postal index
    const char* marker;
    const char* buildLock;  // held (flock) by the one build of the set in the folder
};
extern const DictionaryFileSet kGeneralFileSet;
extern const DictionaryFileSet kBusinessFileSet;

// The "_" name of a dictionary file in folder.
std::string TemporaryPath(const std::string& folder, const char* fileName);

// Replacing a dictionary, all or nothing for every reader, even across a crash. The new
// files are written under "_" names; Commit sets their times, syncs them, then writes
// the commit marker ("_Address.CMT", listing the four names) and only then renames them
// into place and removes the marker. A replacement cut short after the marker is rolled
// forward by the next RecoverDictionary; one cut short before it leaves the old
// dictionary. The folder is locked (flock) while a marker exists, so that readers and
// other builds wait for a replacement in progress instead of seeing half of it.
class DictionaryReplacement {
  public:
    // Takes the set's build lock for the whole build (another build of the same dictionary
    // into folder is refused, BuildError), finishes a replacement that an earlier build left
    // half done, and removes the "_" files a killed build left.
    DictionaryReplacement(const std::string& folder, const DictionaryFileSet& set);
    // Removes the "_" files unless Commit got as far as the marker.
    ~DictionaryReplacement();
    DictionaryReplacement(const DictionaryReplacement&) = delete;
    DictionaryReplacement& operator=(const DictionaryReplacement&) = delete;

    std::string TemporaryPath(const char* fileName) const {
        return dictionary::TemporaryPath(folder_, fileName);
    }
    // Throws ShrinkRefused (naming source) when a new dictionary of entries would replace
    // one of more than twice as many.
    void RefuseShrinking(size_t entries, const std::string& source) const;
    // Every "_" file must be complete and closed. Throws BuildError.
    void Commit(const timespec& mtime);

  private:
    void SyncFiles();

    std::string folder_;
    const DictionaryFileSet& set_;
    int lockFd_ = -1;
    bool committed_ = false;
    std::vector<std::unique_ptr<text::RemovedOnSignal>> onSignal_;  // the "_" files
};

// Holds the folder's lock shared while it lives: no replacement renames files meanwhile, so
// a reader takes all four files of a dictionary at one version. Where the folder cannot be
// locked, it does nothing.
class FolderReadLock {
  public:
    explicit FolderReadLock(const std::string& folder);
    ~FolderReadLock();
    FolderReadLock(const FolderReadLock&) = delete;
    FolderReadLock& operator=(const FolderReadLock&) = delete;

  private:
    int fd_;
};

// A commit marker of set is in folder (a replacement under way, or cut short).
bool ReplacementPending(const std::string& folder, const DictionaryFileSet& set);

// Rolls forward a replacement of set that a crash cut short (no-op without a marker, so
// cheap enough for every session load). Errors are absorbed: readers go on with what is
// there.
void RecoverDictionary(const std::string& folder, const DictionaryFileSet& set);

}  // namespace zelmora::dictionary
