#pragma once
// Ways people write addresses that the published spelling does not have, folded to one
// form on both sides of a comparison: kanji numerals in block numbers, variant characters
// and small kana, street directions before a Kyoto town name. Why each one is there:
// docs/notation.md.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/sjis_string.h"

namespace zelmora::address {

// Every variant character and the form it folds to (Shift_JIS), in code order: old and
// variant kanji from Unicode's variant data, and small kana.
std::vector<std::pair<SjisString, SjisString>> VariantCharacterTable();

// Every character of the table replaced by its folded form.
SjisString FoldVariantCharacters(std::string_view text);

// Kanji numerals written as block numbers (五丁目, 北四条, 十二番地, 三十七号, 第一地割) in
// ASCII digits: a run of 〇一二三四五六七八九十百千 followed by 丁目, 番地, 番, 号, 条,
// 地割 or 線, or one that ends the text or stands before a hyphen right after such a block
// word (五丁目三, 三番地五－二). Names without a block word after them stay (四谷, 九段北,
// 六本木, 十日市場町, 五反田); 一番町 reads 1番町, as the data writes つつじが丘北１番町.
SjisString FoldKanjiNumerals(std::string_view text);

// ー, の, ‐, ― between two digits (９ー１８, １１の１) as the hyphen －.
SjisString FoldHyphens(std::string_view text);

// All three foldings, the form that town names and written towns are compared in.
SjisString FoldWrittenForms(std::string_view text);

// Street directions written before a town name (御幸町通押小路西入亀屋町): directions is
// the text up to the last 上る/下る/西入/東入 (with 上ル, 上がる, 西入ル …) and a count of
// blocks after it (西入２丁目, 下る二筋目), rest what follows. Both empty when the text has no such
// directions or nothing follows them.
struct StreetDirections {
    SjisString directions, rest;
};
StreetDirections SplitStreetDirections(std::string_view text);

// Whether text holds a direction word (上る, 下る, 西入, 東入, in any of the written forms).
bool HasStreetDirections(std::string_view text);

// Directions in one form for comparing: folded as above, without 通 and the okurigana
// (る, ル, が, ガ), so 御幸町押小路西入ル and 御幸町通押小路西入 compare equal.
SjisString NormalDirections(std::string_view text);

// A PO box written at the end of a business address, as the data writes it
// (…（盛岡中央郵便局私書箱第５号）) or as people do (…盛岡中央郵便局　私書箱５号, …(私書箱5号)):
// before is the text in front of 私書箱 without brackets and blanks (the address, the post
// office or both), numbers the box numbers in ASCII digits (第１７２・３０２号 gives 172 and
// 302; a second box of the business after the first adds its own). numbers is empty when
// the text does not end in such a box.
struct PoBoxNote {
    SjisString before;
    std::vector<SjisString> numbers;
};
PoBoxNote SplitPoBoxNote(std::string_view text);

}  // namespace zelmora::address
