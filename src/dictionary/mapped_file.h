#pragma once
// Read-only views of the dictionary files, kept mapped between lookups and checked
// against the disk before each new search, so a rebuilt dictionary is always seen.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::dictionary {

// Raised for a dictionary file that exists but cannot be read (message in CP932).
struct LookupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class MappedFile {
  public:
    // Maps path; Missing() when it does not exist. Throws LookupError when it cannot be read.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool Missing() const { return missing_; }
    std::string_view Bytes() const { return {data_, size_}; }
    // Entry n (1-based) of entries of entrySize bytes, or nullptr past the end.
    const char* Entry(size_t n, size_t entrySize) const {
        return (n >= 1 && n <= size_ / entrySize) ? data_ + (n - 1) * entrySize : nullptr;
    }
    size_t EntryCount(size_t entrySize) const { return size_ / entrySize; }
    // Unique for every mapping made in this process: caches of what a file gives key on it.
    uint64_t Id() const { return id_; }
    // Same file on disk as when mapped (device, inode, size, modification time)?
    bool StillCurrent() const;
    // The file on disk as it was when mapped: equal for two mappings of one file, so that
    // sessions on other threads can share what a file gives.
    struct Identity {
        unsigned long long device = 0, inode = 0;
        size_t size = 0;
        long long mtimeSec = 0, mtimeNsec = 0;
        bool missing = true;
        bool operator==(const Identity&) const = default;
    };
    Identity FileIdentity() const {
        return {device_, inode_, size_, mtimeSec_, mtimeNsec_, missing_};
    }

  private:
    std::string path_;
    const char* data_ = nullptr;
    size_t size_ = 0;
    bool missing_ = false;
    uint64_t id_ = 0;
    unsigned long long device_ = 0, inode_ = 0;
    long long mtimeSec_ = 0, mtimeNsec_ = 0;
};

// The mappings of one session's dictionary files. Each is checked against the disk when its
// folder has changed since the last check (a watch on the folder tells; where no watch can
// be set, every check compares). Not thread-safe: a session belongs to one thread.
class DictionaryFiles {
  public:
    // folder/fileName as it is on disk now; recheck = false for the "next" steps of one
    // enumeration, which keep the mapping their first step saw. fileName is one of the
    // constants of files::, compared by address.
    const MappedFile& Open(const std::string& folder, const char* fileName, bool recheck = true);

  private:
    struct Entry {
        const char* fileName;
        std::unique_ptr<const MappedFile> file;
        uint64_t checkedAt = 0;  // change count of the folder at the last check
        bool watched = false;
    };
    void Retire(std::unique_ptr<const MappedFile> file);

    std::string folder_;
    std::vector<Entry> entries_;
    // Mappings replaced by a newer file stay alive a while: a caller may still hold a
    // reference from earlier in the same search.
    std::vector<std::unique_ptr<const MappedFile>> retired_;
};

// Called by whoever replaces dictionary files in this process, so that the next lookup
// re-checks at once.
void DictionaryFilesChanged();

}  // namespace zelmora::dictionary
