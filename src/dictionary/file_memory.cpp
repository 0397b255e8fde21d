#include "dictionary/file_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <utility>

namespace zelmora::dictionary {

namespace {

constexpr size_t kHugePage = 2u << 20;

}  // namespace

FileMemory::FileMemory(size_t size) {
    if (size == 0) size = 1;
    // Room to start on a huge page's boundary: the ends beyond it are given back.
    size_t mapped = size >= kHugePage ? size + kHugePage : size;
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    auto start = reinterpret_cast<uintptr_t>(p);
    if (mapped != size) {
        uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
        if (aligned > start) munmap(p, aligned - start);
        uintptr_t end = aligned + size, mappedEnd = start + mapped;
        // Whole pages only: the kernel rounds the length of a mapping up to a page.
        uintptr_t pageEnd = (end + 4095) & ~uintptr_t{4095};
        if (mappedEnd > pageEnd) munmap(reinterpret_cast<void*>(pageEnd), mappedEnd - pageEnd);
        start = aligned;
        // Only advice: where the kernel keeps no huge pages the memory works as it is.
        madvise(reinterpret_cast<void*>(start), size & ~(kHugePage - 1), MADV_HUGEPAGE);
    }
    data_ = reinterpret_cast<char*>(start);
    size_ = size;
}

FileMemory::~FileMemory() {
    if (data_) munmap(data_, size_);
}

FileMemory::FileMemory(FileMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

FileMemory& FileMemory::operator=(FileMemory&& other) noexcept {
    if (this != &other) {
        if (data_) munmap(data_, size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

}  // namespace zelmora::dictionary
