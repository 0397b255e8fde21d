#pragma once
// The dictionary files of a session, read whole into the program's own memory and kept
// between lookups. A file overwritten in place (cp, rsync --inplace) or cut short while a
// search runs cannot pull bytes from under it, as a mapping of the file would; a replaced
// dictionary is noticed and all four of its files are read afresh together.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/file_memory.h"

namespace zelmora::dictionary {

// Raised for a dictionary file that exists but cannot be read (message in CP932).
struct LookupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What tells one version of a file on disk from another.
struct FileStamp {
    bool missing = true;
    unsigned long long device = 0, inode = 0;
    long long size = 0, mtimeSec = 0, mtimeNsec = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);

class MappedFile {
  public:
    // Reads path whole; Missing() when it does not exist. Throws LookupError when it cannot
    // be read, is not a regular file or is far larger than any dictionary file.
    explicit MappedFile(const std::string& path);
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool Missing() const { return stamp_.missing; }
    std::string_view Bytes() const { return {data_.get(), size_}; }
    // Entry n (1-based) of entries of entrySize bytes, or nullptr past the end.
    const char* Entry(size_t n, size_t entrySize) const {
        return (n >= 1 && n <= size_ / entrySize) ? data_.get() + (n - 1) * entrySize : nullptr;
    }
    size_t EntryCount(size_t entrySize) const { return size_ / entrySize; }
    // Unique for every reading made in this process: caches of what a file gives key on it.
    uint64_t Id() const { return id_; }
    const std::string& Path() const { return path_; }
    // The file as it was when read; Changing() when it changed while being read.
    const FileStamp& Stamp() const { return stamp_; }
    // Equal for two readings of one version of a file, so that sessions on other threads
    // can share what a file gives.
    using Identity = FileStamp;
    const Identity& FileIdentity() const { return stamp_; }
    bool Changing() const { return changing_; }

    // Larger than the largest dictionary file can be (999,999 business records).
    static constexpr long long kMaxSize = 512LL << 20;

  private:
    std::string path_;
    FileMemory data_;
    size_t size_ = 0;
    uint64_t id_ = 0;
    FileStamp stamp_;
    bool changing_ = false;
};

// The files of one session's dictionaries. A dictionary's four files are read together, at
// one version: not while a replacement renames them (the folder's lock), and again when
// one was written meanwhile. A version another session of this process holds already is
// shared, not read again (the bytes of a reading never change). Whether a dictionary was
// replaced is asked only when its folder changed (a watch on the folder tells) and at most
// every 100 ms, or at once after a build in this process. Not thread-safe: a session belongs
// to one thread.
class DictionaryFiles {
  public:
    // folder/fileName as it is on disk now; recheck = false for the "next" steps of one
    // enumeration, which keep the version their first step saw. fileName is one of the
    // constants of files::.
    const MappedFile& Open(const std::string& folder, const char* fileName, bool recheck = true);
    // Forgets the time of the last check: the next Open asks the disk.
    void CheckNow();
    // Counts the readings of dictionaries made so far: a holder of what the files give
    // (the prefecture table) reads it again when this changed.
    uint64_t Version() const { return version_; }

  private:
    struct Set {
        std::vector<std::shared_ptr<const MappedFile>> files;  // in the order of the set's names
        uint64_t checkedAt = 0;  // change count of the folder at the last check
        uint64_t forcedAt = 0;   // count of this process's own replacements then
        std::chrono::steady_clock::time_point lastCheck{};
        bool watched = false;
        bool checkNow = false;
    };
    bool Replaced(const Set& set) const;
    void Read(size_t which);
    void Retire(std::shared_ptr<const MappedFile> file);

    std::string folder_;
    Set sets_[2];  // general, business
    uint64_t version_ = 0;
    // Files of a replaced version stay alive a while: a caller may still hold a reference
    // from earlier in the same search.
    struct Retired {
        std::shared_ptr<const MappedFile> file;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<Retired> retired_;
};

// Called by whoever replaces dictionary files in this process, so that the next lookup
// re-checks at once.
void DictionaryFilesChanged();

// A count that moves whenever a watched dictionary folder changes (any of them) or this
// process replaces dictionary files; 0 when only a look at the disk can tell (the folder
// cannot be watched, or a change is reported but not counted yet). A change finished before
// the call is never missed. Watches folder from the first call on. Thread-safe.
uint64_t DictionaryFolderChanges(const std::string& folder);

}  // namespace zelmora::dictionary
