#pragma once
// Writing a new dictionary beside the old one: four files under "_" names, replaced only
// when all four are complete.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/leftovers.h"

namespace zelmora::dictionary {

// A buffered, append-only file of fixed-size entries. Every failure (open, write, a full
// disk at flush or close) throws BuildError naming the file.
class EntryFile {
  public:
    explicit EntryFile(const std::string& path);
    ~EntryFile();
    EntryFile(const EntryFile&) = delete;
    EntryFile& operator=(const EntryFile&) = delete;

    void Append(const char* bytes, size_t size);
    // Room for size bytes (at most kBufferSize) at the end of the file, to be filled in
    // place before the next call: a record built field by field needs no copy of its own.
    // Inline: the builders call it for every entry.
    char* Extend(size_t size) {
        if (used_ + size > kBufferSize) Flush();
        char* room = buffer_.get() + used_;
        used_ += size;
        return room;
    }
    // Flushes, syncs and closes; the file is complete only after this.
    void Close();
    // Flushes, starts writing to disk and closes without waiting: for the files of a
    // DictionaryReplacement, whose Commit syncs them all together.
    void CloseForReplacement();
    const std::string& Path() const { return path_; }

    static constexpr size_t kBufferSize = 256 * 1024;

  private:
    void Flush();

    std::string path_;
    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;
    size_t used_ = 0;
};

// Postal index keys: the seven digits of the code (4 bits each) above the record number,
// so that sorting the numbers orders by code, then by record number, as the index wants.
using PostalKey = uint64_t;
// code: the 8 bytes of a code field ("100-0001").
inline PostalKey MakePostalKey(const char* code, int32_t recordNumber) {
    auto digit = [&code](int i) { return uint64_t(static_cast<unsigned char>(code[i]) - '0'); };
    uint64_t digits = digit(0) << 24 | digit(1) << 20 | digit(2) << 16 | digit(4) << 12 |
                      digit(5) << 8 | digit(6) << 4 | digit(7);  // "100-0001": no digit at 3
    return digits << 32 | static_cast<uint32_t>(recordNumber);
}
void WritePostalIndex(std::vector<PostalKey>& keys, const std::string& path);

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
