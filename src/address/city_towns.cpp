#include "address/city_towns.h"

#include <algorithm>
#include <cstring>

#include "address/compared_forms.h"
#include "address/rewrite_rules.h"
#include "address/written_forms.h"
#include "dictionary/entry_reader.h"
#include "text/encoding.h"
#include "text/sjis.h"

namespace zelmora::address {

using dictionary::BusinessRecord;
using dictionary::CityIndexEntry;
using dictionary::GeneralRecord;
using dictionary::GetText;
using text::J;

namespace {

SjisString JoinedChunks(const dictionary::MappedFile& records, size_t n, int count, size_t offset,
                        size_t width) {
    SjisString joined;
    for (int k = 0; k < count; ++k) {
        const char* r = records.Entry(n + k, GeneralRecord::kSize);
        if (!r) break;
        joined += text::TrimBlanks(std::string_view(r + offset, strnlen(r + offset, width)));
    }
    return joined;
}

// The items of the general entry at record n; returns the number of its records.
size_t AddGeneralEntry(CityTowns& city, const dictionary::MappedFile& records, size_t n,
                       const char* r) {
    SjisString code = text::TrimBlanks(GetText(r, 8));
    int count = static_cast<int>(dictionary::GeneralChunkCount(records, n));
    SjisString town = JoinedChunks(records, n, count, GeneralRecord::kTownChunk, 20);
    SjisString reading = JoinedChunks(records, n, count, GeneralRecord::kReadingChunk, 30);
    city.cityReading = GetText(r + GeneralRecord::kCityReading, 40);
    // Items are made in place: moving one costs about as much as making it.
    for (auto& part : SplitTownField(town, reading, city.kind)) {
        TownItem& item = city.items.emplace_back();
        item.part = std::move(part);
        item.code = code;
    }
    return static_cast<size_t>(count);
}

void AddBusinessEntry(CityTowns& city, const char* r) {
    SjisString code = text::TrimBlanks(GetText(r, 8));
    SjisString town = text::TrimBlanks(GetText(r + BusinessRecord::kTownBlock, 100));
    for (auto& part : SplitTownField(town, town, city.kind)) {
        TownItem& item = city.items.emplace_back();
        item.part = std::move(part);
        item.code = code;
        item.business = std::make_unique<TownItem::Business>();
        item.business->name = text::TrimBlanks(GetText(r + BusinessRecord::kName, 150));
        item.business->reading = text::TrimBlanks(GetText(r + BusinessRecord::kNameReading, 120));
        item.business->withoutNote = WithoutNote(town);
    }
}

// The first character all pieces begin with, when a text that does not begin with it can
// match none of them: not for a range, nor for a piece that may match less than its first
// character (a business piece that is one hyphen matches the empty text).
uint16_t CommonFirstCharacter(const std::vector<TownItem::BasePiece>& pieces, bool business) {
    uint16_t first = 0;
    for (const auto& piece : pieces) {
        // The shortest text the piece matches the beginning of: without its 町 (left out
        // by the writer) or, for a business, without its final hyphen.
        std::string_view shortest = piece.text;
        if (!business && piece.endsInCho && shortest.size() > 2) shortest.remove_suffix(2);
        if (business && !shortest.empty() && shortest.back() == '-') shortest.remove_suffix(1);
        uint16_t c = FirstCharacter(piece.text);
        if (piece.range || c == 0 || FirstCharacter(shortest) != c || (first != 0 && c != first))
            return 0;
        first = c;
    }
    return first;
}

// The bytes (as many as a NamePrefix holds) that every piece of base begins with in its shortest
// written form (as CommonFirstCharacter cuts it), packed by TextPrefix; 0 unless the pieces share a
// first character that a text must begin with.
NamePrefix CommonPrefix(const TownItem::Base& base, bool business) {
    if (base.first == 0) return 0;
    std::string_view common;
    for (size_t k = 0; k < base.pieces.size(); ++k) {
        const auto& piece = base.pieces[k];
        std::string_view shortest = piece.text;
        if (!business && piece.endsInCho && shortest.size() > 2) shortest.remove_suffix(2);
        if (business && !shortest.empty() && shortest.back() == '-') shortest.remove_suffix(1);
        if (k == 0) {
            common = shortest.substr(0, sizeof(NamePrefix));
            continue;
        }
        size_t same = 0;
        while (same < common.size() && same < shortest.size() && common[same] == shortest[same])
            ++same;
        common = common.substr(0, same);
    }
    return TextPrefix(common);
}

// A business's ～ is a range of floors in its building's name (梅田３－１－１（１０Ｆ～１６Ｆ）),
// part of the address to compare as it is, not a range of towns.
TownItem::Base MakeBase(SjisString rewritten, bool business) {
    TownItem::Base base;
    static const SjisString &comma = J("、"), &tilde = J("～"), &cho = J("町");
    for (auto& piece : SplitOutsideBrackets(rewritten, comma, true)) {
        bool range = !business && text::FindAtCharStart(piece, tilde) != std::string_view::npos;
        bool endsInCho = EndsWithChars(piece, cho);
        base.pieces.push_back({std::move(piece), range, endsInCho});
    }
    base.rewritten = std::move(rewritten);
    base.first = CommonFirstCharacter(base.pieces, business);
    return base;
}

void PrepareBase(const RuleSet& rules, CityTowns& city, TownItem& item) {
    bool business = city.kind == DictionaryKind::Business;
    item.plain =
        MakeBase(ApplyRewriteRules(item.part.base, RewriteMode::TownAndBlocks, rules), business);
    item.folded.reset();
    SjisString foldedBase = FoldWrittenForms(item.part.base);
    if (foldedBase != item.part.base) {
        item.folded = std::make_unique<TownItem::Base>(
            MakeBase(ApplyRewriteRules(foldedBase, RewriteMode::TownAndBlocks, rules), business));
        city.foldedBases = true;
    }
    item.foldedExpression.reset();
    SjisString foldedExpression = FoldWrittenForms(item.part.expression);
    if (!foldedExpression.empty() && foldedExpression != item.part.expression)
        item.foldedExpression = std::make_unique<const SjisString>(std::move(foldedExpression));
}

void PrepareBusinessForms(const RuleSet& rules, const SjisString& base,
                          TownItem::Business& business) {
    auto form = [&](std::string_view t) {
        return BusinessForm(ApplyRewriteRules(t, RewriteMode::TownAndBlocks, rules));
    };
    business.form = form(business.withoutNote);
    business.boxNumbers.clear();
    business.boxWithOffice.clear();
    business.boxOffice.clear();
    // The note follows the address (the entry's base has lost its brackets).
    if (PoBoxNote box = SplitPoBoxNote(base); !box.numbers.empty()) {
        business.boxNumbers = std::move(box.numbers);
        business.boxWithOffice = form(box.before);
        if (StartsWith(base, business.withoutNote))
            business.boxOffice = form(
                SplitPoBoxNote(std::string_view(base).substr(business.withoutNote.size())).before);
    }
}

void PrepareStreetDirections(CityTowns& city, TownItem& item) {
    item.street.reset();
    if (!HasStreetDirections(item.part.expression)) return;
    item.street = std::make_unique<TownItem::Street>();
    item.street->normalBase = NormalDirections(item.part.base);
    for (const auto& piece : SplitOutsideBrackets(item.part.expression, J("、"), false))
        if (HasStreetDirections(piece)) item.street->directions.push_back(NormalDirections(piece));
    city.streetDirections = true;
}

// The items by their first character, entry order within each (CityTowns::byFirstPlain);
// empty for a city that is read as fast item by item, or too large for the packed form.
std::vector<uint32_t> OrderByFirst(const std::vector<uint16_t>& firsts) {
    constexpr size_t kOrderedFrom = 32, kOrderedUpTo = 0x10000;
    if (firsts.size() < kOrderedFrom || firsts.size() > kOrderedUpTo) return {};
    std::vector<uint32_t> order(firsts.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t{firsts[i]} << 16 | uint32_t(i);
    std::sort(order.begin(), order.end());
    return order;
}

}  // namespace

uint16_t FirstCharacter(std::string_view text) {
    if (text.empty()) return 0;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    if (!text::IsLeadByte(text[0])) return byte(0);
    return text.size() < 2 ? 0 : static_cast<uint16_t>(byte(0) << 8 | byte(1));
}

std::unique_ptr<CityTowns> CollectCityTowns(const RuleSet& rules, DictionaryKind kind,
                                            const CityIndexEntry& entry,
                                            const dictionary::MappedFile& records) {
    auto city = std::make_unique<CityTowns>();
    city->kind = kind;
    city->prefecture = GetText(entry.prefecture, 8);
    city->city = GetText(entry.city, 22);
    city->catchAllCode = SjisString(entry.catchAllCode, 8);
    city->banchiFollowsCode = text::TrimBlanks(GetText(entry.banchiFollowsCode, 8));
    bool general = kind == DictionaryKind::General;
    size_t size = general ? GeneralRecord::kSize : BusinessRecord::kSize;
    size_t start = entry.recordNumber > 0 ? static_cast<size_t>(entry.recordNumber) : 1;
    // Room for every item at once: moving items as the vector grows cost more than reading
    // the city's records twice.
    size_t count = 0;
    for (const char* r; (r = records.Entry(start + count, size)) != nullptr &&
                        std::memcmp(r + GeneralRecord::kCity, entry.city, 22) == 0;)
        ++count;
    city->items.reserve(count);
    for (size_t n = start;;) {
        const char* r = records.Entry(n, size);
        if (!r || std::memcmp(r + GeneralRecord::kCity, entry.city, 22) != 0) break;
        if (general) {
            n += AddGeneralEntry(*city, records, n, r);
        } else {
            AddBusinessEntry(*city, r);
            n += 1;
        }
    }
    // A general entry may give several items: no room kept beyond them.
    if (city->items.capacity() > city->items.size()) city->items.shrink_to_fit();
    PrepareTownItems(rules, *city);
    return city;
}

void PrepareTownItems(const RuleSet& rules, CityTowns& city) {
    city.streetDirections = false;
    city.foldedBases = false;
    city.oneArea = !city.items.empty() && EndsWithChars(city.items[0].part.base, J("一円"));
    bool business = city.kind == DictionaryKind::Business;
    // Room for one value per item and no more: a long list keeps every city prepared.
    auto fresh = [&](auto& values, bool kept) {
        values.clear();
        values.shrink_to_fit();
        if (kept) values.reserve(city.items.size());
    };
    fresh(city.firstPlain, true), fresh(city.firstFolded, true), fresh(city.firstRewritten, true);
    fresh(city.firstForm, business), fresh(city.prefixPlain, true), fresh(city.prefixFolded, false);
    for (auto& item : city.items) {
        PrepareBase(rules, city, item);
        if (item.business) PrepareBusinessForms(rules, item.part.base, *item.business);
        PrepareStreetDirections(city, item);
        city.firstPlain.push_back(item.plain.first);
        city.firstFolded.push_back(item.folded ? item.folded->first : item.plain.first);
        city.firstRewritten.push_back(FirstCharacter(item.plain.rewritten));
        // An item without a name is compared by its numbers, whatever its pieces say.
        bool named = !item.plain.rewritten.empty();
        city.prefixPlain.push_back(named ? CommonPrefix(item.plain, business) : 0);
        if (city.kind == DictionaryKind::Business)
            city.firstForm.push_back(item.business ? FirstCharacter(item.business->form) : 0);
    }
    city.byFirstPlain = OrderByFirst(city.firstPlain);
    city.byFirstFolded =
        city.foldedBases ? OrderByFirst(city.firstFolded) : std::vector<uint32_t>();
    city.byFirstForm = OrderByFirst(city.firstForm);
    if (city.foldedBases) {
        fresh(city.prefixFolded, true);
        for (size_t i = 0; i < city.items.size(); ++i) {
            const TownItem& item = city.items[i];
            bool named = !item.plain.rewritten.empty();
            city.prefixFolded.push_back(named && item.folded ? CommonPrefix(*item.folded, business)
                                                             : city.prefixPlain[i]);
        }
    }
}

}  // namespace zelmora::address
