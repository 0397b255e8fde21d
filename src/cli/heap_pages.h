#pragma once
// A long list run keeps tens of megabytes of prepared towns on the heap and reads them in
// no order: in 4 KiB pages that is a page fault for each page made and a TLB miss for
// nearly every address. The heap is asked for huge pages instead.

#include <cstddef>

namespace zelmora::cli {

// Grows the heap by reserve bytes at once, keeps it from being given back in small steps
// and advises the kernel to back it with huge pages. Only address space is taken: the
// pages count once they are written. Does nothing where the kernel does not follow.
void ReserveHeapInHugePages(size_t reserve);

}  // namespace zelmora::cli
