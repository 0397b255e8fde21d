/*
 * A fixed table of ten notation words with lookups over it in table order; IsWeakWord brings its
 * input to the half-width form first, while SpecialWordRow and ExclusionSuffixLength compare the
 * text as given.
 */
#include "address/notation_words.h"

#include "text/encoding.h"
#include "text/widths.h"

namespace zelmora::address {

using text::J;

const std::vector<NotationWord>& NotationWordTable() {
    static const std::vector<NotationWord> table = {
        {2, 1, J("丁目"), J("丁目"), 0}, {2, 1, J("番地"), J("番地"), 0},
        {2, 1, J("字"), J("字"), 0},     {2, 1, J("無番地ｦ除ｸ"), J("番地"), 0},
        {2, 1, J("次ﾉﾋﾞﾙｦ除ｸ"), "", 2},  {2, 1, J("地階･階層不明"), "", 2},
        {2, 2, J("以外"), "", 2},        {2, 2, J("ｦ除ｸ"), "", 2},
        {2, 1, J("ｿﾉ他"), "", 2},        {1, 1, J("以下ﾆ掲載ｶﾞﾅｲ場合"), "", 2},
    };
    return table;
}

bool IsWeakWord(std::string_view text) {
    SjisString half = text::FullToHalf(text);
    for (const auto& row : NotationWordTable())
        if (row.flag == 2 && row.word == half) return true;
    return false;
}

const NotationWord* SpecialWordRow(std::string_view text) {
    for (const auto& row : NotationWordTable())
        if (row.kind == 1 && (row.flag == 0 || row.flag == 1) && row.word == text) return &row;
    return nullptr;
}

bool IsSpecialWord(std::string_view text) {
    return SpecialWordRow(text) != nullptr;
}

size_t ExclusionSuffixLength(std::string_view text) {
    for (const auto& row : NotationWordTable()) {
        if (row.kind != 2) continue;
        const SjisString& w = row.word;
        // The text must be longer than the suffix, so a bare 以外 gives 0; the first kind-2 row in
        // table order that matches wins.
        if (text.size() > w.size() && text.substr(text.size() - w.size()) == w) return w.size();
    }
    return 0;
}

}  // namespace zelmora::address
