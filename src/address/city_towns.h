#pragma once
// The town entries of one city as the whole-address matcher compares them: read from the
// dictionary's records, cut into items with the notation rules and prepared once with the
// user's rules (rewritten, cut into pieces, folded).

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "address/town_notation.h"
#include "dictionary/mapped_file.h"
#include "dictionary/records.h"

namespace zelmora::address {

// A postal code as an item keeps it (the dictionary's field is 8 bytes): held in the item
// itself, as every prepared item carries one.
class ItemCode {
  public:
    ItemCode() = default;
    ItemCode& operator=(std::string_view code) {
        size_ = static_cast<uint8_t>(std::min(code.size(), sizeof bytes_));
        std::copy_n(code.data(), size_, bytes_);
        return *this;
    }
    std::string_view View() const { return {bytes_, size_}; }
    operator SjisString() const { return SjisString(View()); }
    friend bool operator==(const ItemCode& a, std::string_view b) { return a.View() == b; }

  private:
    char bytes_[8] = {};
    uint8_t size_ = 0;
};

// One candidate entry part of the city being examined (TownItem). Every city met is kept
// prepared, so what only some items need hangs off the item.
struct TownItem {
    TownPart part;
    ItemCode code;  // trimmed
    // The base after the town-and-blocks rewrite, and cut into its pieces.
    struct BasePiece {
        SjisString text;
        bool range = false;      // holds "～"
        bool endsInCho = false;  // ends with the character 町
    };
    struct Base {
        SjisString rewritten;
        std::vector<BasePiece> pieces;
        // The first character that every piece begins with (one byte, or lead and trail
        // byte); 0 when the pieces differ in it, or a piece is a range or may match text
        // that does not begin with it: then every written text is compared.
        uint16_t first = 0;
    };
    Base plain;
    // The same with the written forms folded (kanji numerals, variant characters), when
    // folding changes the base.
    std::unique_ptr<const Base> folded;
    // The expression with the written forms folded (kanji numerals, variant characters);
    // null when folding leaves it as it is (most items: no room kept for it in each).
    std::unique_ptr<const SjisString> foldedExpression;
    struct Business {
        SjisString name, reading;  // trimmed
        // The town and block without its bracketed note, and that rewritten in the form in
        // which written business addresses are compared.
        SjisString withoutNote, form;
        // A PO box (SplitPoBoxNote): its numbers, and in the same compared form the address
        // with the post office, and the post office alone. Empty without a box.
        std::vector<SjisString> boxNumbers;
        SjisString boxWithOffice, boxOffice;
    };
    std::unique_ptr<Business> business;  // business items only
    // The Kyoto street directions that the expression lists, and the base, in
    // NormalDirections form; only for items that list them.
    struct Street {
        std::vector<SjisString> directions;
        SjisString normalBase;
    };
    std::unique_ptr<Street> street;
};

// The first character of text as TownItem::Base::first keeps it; 0 for none.
uint16_t FirstCharacter(std::string_view text);

// The first bytes of a name, packed (TextPrefix): two characters are enough to pass over
// most names of a city that share the text's first character.
using NamePrefix = uint32_t;

// What the matcher knows of one city index entry.
struct CityTowns {
    DictionaryKind kind = DictionaryKind::General;
    SjisString prefecture, city, cityReading;  // trimmed
    SjisString catchAllCode;                   // 8 bytes as stored
    SjisString banchiFollowsCode;              // trimmed
    std::vector<TownItem> items;               // in entry order
    bool streetDirections = false;             // some item lists street directions
    bool foldedBases = false;                  // some item's base changes when folded
    // The first item's base ends in 一円: the village is one area. Kept here so that a city
    // met again answers it without reading its items.
    bool oneArea = false;
    // Per item, so that names which cannot begin a written text are passed over without
    // reading the item: TownItem::Base::first as written and folded, and the first
    // character of the whole rewritten base (0: read the item); for business items the
    // first character of the compared form (TownItem::Business::form).
    std::vector<uint16_t> firstPlain, firstFolded, firstRewritten, firstForm;
    // A large city's items ordered by firstPlain (by firstFolded when some base changes
    // when folded, by firstForm for a business city), each character's items in entry
    // order, so that the town tests read only the items that can begin the text. Each
    // value is the character << 16 | the item number, so that the order is searched
    // without reading the firsts; empty for a small city (or one too large for that).
    std::vector<uint32_t> byFirstPlain, byFirstFolded, byFirstForm;
    // Per item, the first bytes that every name of its base begins with in the shortest
    // form a writer may give it (町, or a business's final hyphen, left out), packed as
    // TextPrefix packs them; 0 when the names share none, one is a range, or the item has
    // no name. Read before the item itself: a list in no order meets a city's items cold,
    // and most items of the text's first character still cannot begin it. prefixFolded
    // for the folded bases, empty when no base changes when folded.
    std::vector<NamePrefix> prefixPlain, prefixFolded;
};

// The first bytes of text (as many as a NamePrefix holds), the first in the lowest byte,
// zero-padded: SJIS text has no zero byte, so the padding tells the length.
inline NamePrefix TextPrefix(std::string_view text) {
    NamePrefix packed = 0;
    for (size_t i = 0; i < text.size() && i < sizeof(NamePrefix); ++i)
        packed |= static_cast<NamePrefix>(static_cast<unsigned char>(text[i])) << (8 * i);
    return packed;
}

// Whether a text whose TextPrefix is text may begin with what prefix (an item's) holds.
inline bool MayBeginWith(NamePrefix text, NamePrefix prefix) {
    if (prefix == 0) return true;
    int bytes = (8 * static_cast<int>(sizeof(NamePrefix)) - 1 - std::countl_zero(prefix)) / 8 + 1;
    NamePrefix mask =
        bytes == sizeof(NamePrefix) ? ~NamePrefix{0} : (NamePrefix{1} << (8 * bytes)) - 1;
    return (text & mask) == prefix;
}

// Calls visit(i) for the items i whose first character in firsts is c (or 0, with
// anyToo), in entry order, until visit returns false; order is firsts' order (CityTowns),
// or empty to read every item's.
template <typename Visit>
void VisitItemsBeginning(const std::vector<uint16_t>& firsts, const std::vector<uint32_t>& order,
                         uint16_t c, bool anyToo, Visit visit) {
    if (order.empty()) {
        for (size_t i = 0; i < firsts.size(); ++i)
            if ((firsts[i] == c || (anyToo && firsts[i] == 0)) && !visit(i)) return;
        return;
    }
    // The items without a first character sort first: their run is read from the start;
    // c's run is found by one search and read until its character ends. (A list in no
    // order meets the order cold: each probe of a search is a wait on memory.)
    const uint32_t* end = order.data() + order.size();
    const uint32_t* a = order.data();
    const uint32_t* aEnd = a;
    if (anyToo && c != 0)
        while (aEnd != end && (*aEnd >> 16) == 0) ++aEnd;
    const uint32_t* b = std::lower_bound(aEnd, end, uint32_t{c} << 16);
    auto inRun = [&](const uint32_t* p) { return p != end && (*p >> 16) == c; };
    while (a != aEnd || inRun(b)) {
        uint32_t v = !inRun(b) || (a != aEnd && (*a & 0xFFFF) < (*b & 0xFFFF)) ? *a++ : *b++;
        if (!visit(v & 0xFFFF)) return;
    }
}

// The entries of the city that an index entry starts, cut into items and prepared.
std::unique_ptr<CityTowns> CollectCityTowns(const RuleSet& rules, DictionaryKind kind,
                                            const dictionary::CityIndexEntry& entry,
                                            const dictionary::MappedFile& records);

// Fills the compared forms of every item (rewritten base and its pieces, folded forms,
// business forms, street directions) from the rules.
void PrepareTownItems(const RuleSet& rules, CityTowns& city);

}  // namespace zelmora::address
