#include "cli/heap_pages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zelmora::cli {

void ReserveHeapInHugePages(size_t reserve) {
    constexpr uintptr_t kHugePage = 2u << 20;
    // The heap then grows, and shrinks, in steps of the reserve: a region advised now stays
    // the heap's (a later growth would be a new region without the advice).
    mallopt(M_TOP_PAD, static_cast<int>(reserve));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(reserve));
    auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    // Small blocks come from the heap whatever the mapping threshold is: the first that
    // does not fit the heap's free top grows it by the reserve.
    std::vector<void*> blocks;
    blocks.reserve(64);
    while (reinterpret_cast<uintptr_t>(sbrk(0)) == before && blocks.size() < 64)
        blocks.push_back(std::malloc(64 << 10));
    for (void* b : blocks) std::free(b);
    auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    uintptr_t start = (before + kHugePage - 1) & ~(kHugePage - 1);
    uintptr_t end = after & ~(kHugePage - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace zelmora::cli
