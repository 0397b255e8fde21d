// The memory a dictionary file is read into: every byte asked for is there, at any size
// around the huge-page boundary where the mapping is trimmed, and a move hands it over.

#include "dictionary/file_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace zelmora::dictionary {
namespace {

TEST(FileMemory, EveryByteAskedForIsWritableAndKept) {
    constexpr size_t kHuge = 2u << 20;
    for (size_t size :
         {size_t{1}, size_t{4095}, size_t{4097}, kHuge - 1, kHuge, kHuge + 1, 5 * kHuge + 12345}) {
        SCOPED_TRACE(size);
        FileMemory memory(size);
        char* p = memory.get();
        ASSERT_NE(p, nullptr);
        for (size_t i = 0; i < size; ++i) p[i] = static_cast<char>(i % 251);
        size_t wrong = 0;
        for (size_t i = 0; i < size; ++i) wrong += p[i] != static_cast<char>(i % 251);
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(FileMemory, AMoveHandsTheBytesOver) {
    FileMemory first(3u << 20);
    std::strcpy(first.get(), "kept");
    char* bytes = first.get();
    FileMemory second(std::move(first));
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(second.get(), bytes);
    FileMemory third(10);
    third = std::move(second);
    EXPECT_STREQ(third.get(), "kept");
    EXPECT_EQ(second.get(), nullptr);
}

}  // namespace
}  // namespace zelmora::dictionary
