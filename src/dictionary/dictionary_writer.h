#pragma once
// Writing the files of a new dictionary: buffered entry files and the sorted postal index.
// Putting them in place is replacement.h's job.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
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
    // DictionaryReplacement (replacement.h), whose Commit syncs them all together.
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

}  // namespace zelmora::dictionary
