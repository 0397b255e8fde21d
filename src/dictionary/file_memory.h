#pragma once
// The memory a dictionary file is read into. A large file gets huge pages: reading it then
// faults a page per 2 MiB instead of per 4 KiB, and a search that jumps from city to city
// misses the TLB far less.

#include <cstddef>

namespace zelmora::dictionary {

class FileMemory {
  public:
    FileMemory() = default;
    // size bytes, not cleared; throws std::bad_alloc when there is no memory.
    explicit FileMemory(size_t size);
    ~FileMemory();
    FileMemory(FileMemory&& other) noexcept;
    FileMemory& operator=(FileMemory&& other) noexcept;
    FileMemory(const FileMemory&) = delete;
    FileMemory& operator=(const FileMemory&) = delete;

    char* get() const { return data_; }

  private:
    char* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace zelmora::dictionary
