#pragma once
// Writing a new dictionary beside the old one: four files under "_" names, replaced only
// when all four are complete.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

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
    // Flushes, syncs and closes; the file is complete only after this.
    void Close();
    const std::string& Path() const { return path_; }

private:
    void Flush();

    std::string path_;
    int fd_ = -1;
    std::string buffer_;
};

// Postal index keys: the seven digits of the code above the record number, so that
// sorting the numbers orders by code, then by record number, as the index wants.
using PostalKey = uint64_t;
PostalKey MakePostalKey(const char (&code)[8], int32_t recordNumber);
void WritePostalIndex(std::vector<PostalKey>& keys, const std::string& path);

// The "_" name of a dictionary file in folder.
std::string TemporaryPath(const std::string& folder, const char* fileName);
// For each name in order: rename "_name" over "name", then set its modification time.
void ReplaceDictionary(const std::string& folder, const std::vector<const char*>& names,
                       const timespec& mtime);

}  // namespace zelmora::dictionary
