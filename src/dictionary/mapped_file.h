#pragma once
// Read-only views of the dictionary files, kept mapped between lookups and checked
// against the disk before each new search, so a rebuilt dictionary is always seen.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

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
    // Same file on disk as when mapped (device, inode, size, modification time)?
    bool StillCurrent() const;

private:
    std::string path_;
    const char* data_ = nullptr;
    size_t size_ = 0;
    bool missing_ = false;
    unsigned long long device_ = 0, inode_ = 0;
    long long mtimeSec_ = 0, mtimeNsec_ = 0;
};

// The mapping of path as it is on disk now. Re-checks the disk only when its folder has
// changed since the last check (a watch on the folder tells; where no watch can be set,
// every call checks). Pass recheck = false for the "next" steps of one enumeration.
std::shared_ptr<const MappedFile> OpenDictionaryFile(const std::string& path, bool recheck = true);

// Called by whoever replaces dictionary files in this process, so that the next lookup
// re-checks at once.
void DictionaryFilesChanged();

}  // namespace zelmora::dictionary
