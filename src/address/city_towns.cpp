#include "address/city_towns.h"

#include <algorithm>
#include <cstring>

#include "address/compared_forms.h"
#include "address/rewrite_rules.h"
#include "address/written_forms.h"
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
    int count = std::max(1, static_cast<int>(dictionary::GetInt32(r + GeneralRecord::kChunkCount)));
    SjisString town = JoinedChunks(records, n, count, GeneralRecord::kTownChunk, 20);
    SjisString reading = JoinedChunks(records, n, count, GeneralRecord::kReadingChunk, 30);
    city.cityReading = GetText(r + GeneralRecord::kCityReading, 40);
    for (auto& part : SplitTownField(town, reading, city.kind)) {
        TownItem item;
        item.part = std::move(part);
        item.code = code;
        city.items.push_back(std::move(item));
    }
    return static_cast<size_t>(count);
}

void AddBusinessEntry(CityTowns& city, const char* r) {
    SjisString code = text::TrimBlanks(GetText(r, 8));
    SjisString town = text::TrimBlanks(GetText(r + BusinessRecord::kTownBlock, 100));
    for (auto& part : SplitTownField(town, town, city.kind)) {
        TownItem item;
        item.part = std::move(part);
        item.code = code;
        item.businessName = GetText(r + BusinessRecord::kName, 150);
        item.businessReading = GetText(r + BusinessRecord::kNameReading, 120);
        item.businessWithoutNote = WithoutNote(town);
        city.items.push_back(std::move(item));
    }
}

// A business's ～ is a range of floors in its building's name (梅田３－１－１（１０Ｆ～１６Ｆ）),
// part of the address to compare as it is, not a range of towns.
TownItem::Base MakeBase(SjisString rewritten, bool business) {
    TownItem::Base base;
    for (auto& piece : SplitOutsideBrackets(rewritten, J("、"), true)) {
        bool range = !business && text::FindAtCharStart(piece, J("～")) != std::string_view::npos;
        bool cho = EndsWithChars(piece, J("町"));
        base.pieces.push_back({std::move(piece), range, cho});
    }
    base.rewritten = std::move(rewritten);
    return base;
}

void PrepareBase(const RuleSet& rules, CityTowns& city, TownItem& item) {
    bool business = city.kind == DictionaryKind::Business;
    item.rewrittenBase = ApplyRewriteRules(item.part.base, RewriteMode::TownAndBlocks, rules);
    item.plain = MakeBase(item.rewrittenBase, business);
    item.folded.reset();
    SjisString foldedBase = FoldWrittenForms(item.part.base);
    if (foldedBase != item.part.base) {
        item.folded = std::make_shared<TownItem::Base>(
            MakeBase(ApplyRewriteRules(foldedBase, RewriteMode::TownAndBlocks, rules), business));
        city.foldedBases = true;
    }
    item.foldedExpression = FoldWrittenForms(item.part.expression);
    if (item.foldedExpression == item.part.expression) item.foldedExpression.clear();
}

void PrepareBusinessForms(const RuleSet& rules, TownItem& item) {
    auto form = [&](std::string_view t) {
        return BusinessForm(ApplyRewriteRules(t, RewriteMode::TownAndBlocks, rules));
    };
    item.businessForm = form(item.businessWithoutNote);
    // The note follows the address (the entry's base has lost its brackets).
    if (PoBoxNote box = SplitPoBoxNote(item.part.base); !box.numbers.empty()) {
        item.boxNumbers = std::move(box.numbers);
        item.boxWithOffice = form(box.before);
        std::string_view base = item.part.base;
        if (StartsWith(base, item.businessWithoutNote))
            item.boxOffice =
                form(SplitPoBoxNote(base.substr(item.businessWithoutNote.size())).before);
    }
}

void PrepareStreetDirections(CityTowns& city, TownItem& item) {
    if (!HasStreetDirections(item.part.expression)) return;
    item.normalBase = NormalDirections(item.part.base);
    for (const auto& piece : SplitOutsideBrackets(item.part.expression, J("、"), false))
        if (HasStreetDirections(piece)) item.directions.push_back(NormalDirections(piece));
    city.streetDirections = true;
}

}  // namespace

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
    for (size_t n = entry.recordNumber > 0 ? entry.recordNumber : 1;;) {
        const char* r = records.Entry(n, size);
        if (!r || std::memcmp(r + GeneralRecord::kCity, entry.city, 22) != 0) break;
        if (general) {
            n += AddGeneralEntry(*city, records, n, r);
        } else {
            AddBusinessEntry(*city, r);
            n += 1;
        }
    }
    PrepareTownItems(rules, *city);
    return city;
}

void PrepareTownItems(const RuleSet& rules, CityTowns& city) {
    city.streetDirections = false;
    city.foldedBases = false;
    for (auto& item : city.items) {
        PrepareBase(rules, city, item);
        item.directions.clear();
        item.normalBase.clear();
        item.businessForm.clear();
        item.boxNumbers.clear();
        item.boxWithOffice.clear();
        item.boxOffice.clear();
        if (city.kind == DictionaryKind::Business) PrepareBusinessForms(rules, item);
        PrepareStreetDirections(city, item);
    }
}

}  // namespace zelmora::address
