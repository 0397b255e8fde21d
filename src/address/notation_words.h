#pragma once
// The fixed words of the town-area notation: whole-piece words with a test of their own,
// weak entries that give way to any other candidate, and exclusion suffixes.

#include <string>
#include <string_view>
#include <vector>

#include "text/sjis_string.h"

namespace zelmora::address {

// One row of the table of fixed words. word and alt are in the FullToHalf form.
struct NotationWord {
    int x;     // carried, not consulted
    int kind;  // 1 whole-piece word, 2 exclusion suffix
    SjisString word;
    SjisString alt;
    unsigned char flag;  // 0 special word with a test, 1 the same inverted, 2 weak / suffix
};

// The ten rows, in table order.
const std::vector<NotationWord>& NotationWordTable();

// FullToHalf(text) equals a table word with flag 2 (その他, 以下に掲載がない場合 …).
bool IsWeakWord(std::string_view text);
// text equals a table word of kind 1 with flag 0 or 1 (丁目, 番地, 字, 無番地を除く).
bool IsSpecialWord(std::string_view text);
// The row of a special word, or nullptr.
const NotationWord* SpecialWordRow(std::string_view text);
// Length of the kind-2 word (以外, ｦ除ｸ) that text ends with while being longer than
// it, or 0.
size_t ExclusionSuffixLength(std::string_view text);

}  // namespace zelmora::address
