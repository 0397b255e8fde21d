#include "address/prepared_towns.h"

#include <algorithm>

#include "address/rewrite_rules.h"
#include "dictionary/records.h"
#include "dictionary/result_file.h"

namespace zelmora::address {

using dictionary::CityIndexEntry;

namespace {

bool SameRules(const std::vector<settings::RewriteRule>& a,
               const std::vector<settings::RewriteRule>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.before == y.before && x.after == y.after;
    });
}

}  // namespace

bool TablesKey::Matches(const dictionary::MappedFile& indexFile,
                        const dictionary::MappedFile& recordFile, const RuleSet& rules) const {
    return indexFile.FileIdentity() == index && recordFile.FileIdentity() == records &&
           SameRules(rules.cityRewriteRules, cityRules) &&
           SameRules(rules.townRewriteRules, townRules) && rules.blockWords == blockWords;
}

CityTables::CityTables(TablesKey key, const RuleSet& rules, const dictionary::MappedFile& index)
    : key_(std::move(key)), prepared_(index.EntryCount(CityIndexEntry::kSize)) {
    size_t count = index.EntryCount(CityIndexEntry::kSize);
    towns_.resize(count);
    rewrittenCities_.reserve(count);
    for (size_t n = 1; n <= count; ++n)
        rewrittenCities_.push_back(
            ApplyRewriteRules(dictionary::GetText(index.Entry(n, CityIndexEntry::kSize) + 8, 22),
                              RewriteMode::City, rules));
}

std::vector<size_t> CityTables::MatchingCities(const dictionary::MappedFile& index,
                                               std::string_view prefecture,
                                               const SjisString& city) {
    std::string key = std::string(prefecture) + '\0' + city;
    {
        std::lock_guard<std::mutex> guard(queriesLock_);
        auto found = queries_.find(key);
        if (found != queries_.end()) return found->second;
    }
    std::vector<size_t> matches;
    for (size_t n = 1; n <= rewrittenCities_.size(); ++n) {
        const char* e = index.Entry(n, CityIndexEntry::kSize);
        if (!prefecture.empty() && !dictionary::FieldContains(prefecture, e, 8)) continue;
        const SjisString& rewritten = rewrittenCities_[n - 1];
        if (dictionary::FieldContains(city, rewritten.c_str(),
                                      std::min<size_t>(22, rewritten.size())))
            matches.push_back(n);
    }
    std::lock_guard<std::mutex> guard(queriesLock_);
    if (queries_.size() > 20000) queries_.clear();
    queries_.emplace(std::move(key), matches);
    return matches;
}

const CityTowns& CityTables::Towns(size_t n, const RuleSet& rules, DictionaryKind kind,
                                   const dictionary::MappedFile& index,
                                   const dictionary::MappedFile& records) {
    std::call_once(prepared_[n - 1], [&] {
        CityIndexEntry entry = CityIndexEntry::Decode(index.Entry(n, CityIndexEntry::kSize));
        towns_[n - 1] = CollectCityTowns(rules, kind, entry, records);
    });
    return *towns_[n - 1];
}

std::shared_ptr<CityTables> PreparedTowns::For(DictionaryKind kind,
                                               const dictionary::MappedFile& index,
                                               const dictionary::MappedFile& records,
                                               const RuleSet& rules) {
    std::lock_guard<std::mutex> guard(lock_);
    auto& tables = kind == DictionaryKind::General ? general_ : business_;
    if (!tables || !tables->Key().Matches(index, records, rules)) {
        TablesKey key{index.FileIdentity(), records.FileIdentity(), rules.cityRewriteRules,
                      rules.townRewriteRules, rules.blockWords};
        tables = std::make_shared<CityTables>(std::move(key), rules, index);
    }
    return tables;
}

PreparedTowns& PreparedTownsOf(dictionary::Session& session) {
    if (!session.preparedTowns) session.preparedTowns = std::make_shared<PreparedTowns>();
    return static_cast<PreparedTowns&>(*session.preparedTowns);
}

void SharePreparedTowns(dictionary::Session& shared, dictionary::Session& session) {
    // Several threads may share the same session's towns at once (the HTTP workers starting).
    static std::mutex sharing;
    std::lock_guard<std::mutex> guard(sharing);
    PreparedTownsOf(shared);
    session.preparedTowns = shared.preparedTowns;
}

}  // namespace zelmora::address
