#include "address/city_towns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zelmora::address {
namespace {

// The items visited, read through an order of the first characters and item by item.
std::vector<size_t> Visited(const std::vector<uint16_t>& firsts, const std::vector<uint32_t>& order,
                            uint16_t c, bool anyToo, size_t stopAfter = 1000) {
    std::vector<size_t> seen;
    VisitItemsBeginning(firsts, order, c, anyToo, [&](size_t i) {
        seen.push_back(i);
        return seen.size() < stopAfter;
    });
    return seen;
}

// Both ways of reading a city's items visit the same items in entry order: the any (0)
// items merged with those of the character asked, and a stop ends the walk.
TEST(VisitItemsBeginning, AnOrderedCityVisitsWhatEveryItemReadVisits) {
    std::vector<uint16_t> firsts;
    for (uint16_t i = 0; i < 60; ++i)
        firsts.push_back(static_cast<uint16_t>(i % 7 == 0 ? 0 : 0xFFFE + i % 2));
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < firsts.size(); ++i) order.push_back(uint32_t{firsts[i]} << 16 | i);
    std::sort(order.begin(), order.end());
    struct Case {
        uint16_t c;
        bool anyToo;
        size_t stopAfter;
    };
    const Case cases[] = {{0xFFFF, true, 1000}, {0xFFFF, false, 1000}, {0, true, 1000},
                          {0, false, 1000},     {0x9000, true, 1000},  {0x9000, false, 1000},
                          {0xFFFE, true, 5}};
    for (const auto& k : cases) {
        std::vector<size_t> expected = Visited(firsts, {}, k.c, k.anyToo, k.stopAfter);
        EXPECT_EQ(Visited(firsts, order, k.c, k.anyToo, k.stopAfter), expected)
            << k.c << " " << k.anyToo;
        EXPECT_TRUE(std::is_sorted(expected.begin(), expected.end()));
    }
    EXPECT_EQ(Visited(firsts, {}, 0xFFFE, true, 5), (std::vector<size_t>{0, 2, 4, 6, 7}));
}

// A prefix packed from a name lets through every text that begins with the name and no
// other: the padding gives its length, up to all four bytes.
TEST(TextPrefix, MayBeginWithComparesTheNamesBytesOnly) {
    struct Case {
        const char* name;
        const char* text;
        bool may;
    };
    static_assert(sizeof(NamePrefix) == 4);
    const Case cases[] = {
        {"", "anything", true},
        {"", "", true},
        {"ab", "abc", true},
        {"ab", "ab", true},
        {"ab", "a", false},
        {"ab", "ac", false},
        {"abcd", "abcd", true},
        {"abcd", "abcdef", true},
        {"abcd", "abcX", false},
        {"abcdef", "abcdXX", true},  // the first four bytes kept
        {"\x96\x7b", "\x96\x7b\x92\xac", true},
        {"\x96\x7b", "\x96\x7c", false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(MayBeginWith(TextPrefix(k.text), TextPrefix(k.name)), k.may)
            << k.name << " / " << k.text;
}

}  // namespace
}  // namespace zelmora::address
