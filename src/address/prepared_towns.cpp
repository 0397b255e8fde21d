/*
 * Caches, per dictionary kind, what is derived from a city index: the per-prefecture runs, each
 * entry's city after the city rewrite rules, and each entry's towns, built lazily by
 * CollectCityTowns. CityTables holds these under a key of file identities and rules; SharedTowns
 * hands one CityTables to every session sharing it, rebuilding it under a mutex when the key no
 * longer matches. PreparedTowns is per session: For fetches the current tables, and MatchingCities
 * then answers from a query cache (Queries) before scanning the runs.
 */
#include "address/prepared_towns.h"

#include <algorithm>
#include <cstring>

#include "address/rewrite_rules.h"
#include "dictionary/records.h"

namespace zelmora::address {

using dictionary::CityIndexEntry;

namespace {

bool SameRules(const std::vector<settings::RewriteRule>& a,
               const std::vector<settings::RewriteRule>& b) {
    // Rules are equal when both lists have the same length and each pair agrees in before and
    // after.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.before == y.before && x.after == y.after;
    });
}

}  // namespace

bool TablesKey::Matches(const dictionary::MappedFile& indexFile,
                        const dictionary::MappedFile& recordFile, const RuleSet& rules) const {
    // The key holds while both files keep their identity and the city rules, town rules and block
    // words are unchanged.
    return indexFile.FileIdentity() == index && recordFile.FileIdentity() == records &&
           SameRules(rules.cityRewriteRules, cityRules) &&
           SameRules(rules.townRewriteRules, townRules) && rules.blockWords == blockWords;
}

CityTables::CityTables(TablesKey key, const RuleSet& rules, const dictionary::MappedFile& index)
    : key_(std::move(key)),
      prefectureRuns_(PrefectureRuns(index)),
      prepared_(index.EntryCount(CityIndexEntry::kSize)) {
    size_t count = index.EntryCount(CityIndexEntry::kSize);
    towns_.resize(count);
    rewrittenCities_.reserve(count);
    for (size_t n = 1; n <= count; ++n)
        rewrittenCities_.push_back(
            ApplyRewriteRules(dictionary::GetText(index.Entry(n, CityIndexEntry::kSize) + 8, 22),
                              RewriteMode::City, rules));
}

uint64_t PreparedTowns::Queries::Hash(std::string_view prefecture, std::string_view city) {
    std::hash<std::string_view> hash;
    // The prefecture hash is multiplied before the XOR, so equal prefecture and city hashes do not
    // cancel to zero.
    return hash(prefecture) * 0x9E3779B97F4A7C15ull ^ hash(city);
}

bool PreparedTowns::Queries::Find(std::string_view prefecture, std::string_view city,
                                  std::vector<size_t>& matches) const {
    if (slots_.empty()) return false;
    uint64_t hash = Hash(prefecture, city);
    size_t mask = slots_.size() - 1;
    // Linear probing from hash & mask over a power-of-two table; a slot with record 0 is empty and
    // ends the probe.
    for (size_t i = hash & mask; slots_[i].record != 0; i = (i + 1) & mask) {
        if (slots_[i].hash != hash) continue;
        // record is 1-based into records_; a record is three words (prefecture length, city
        // length, match count), then both texts packed into whole 32-bit words, then the matches.
        const uint32_t* r = records_.data() + slots_[i].record - 1;
        const char* bytes = reinterpret_cast<const char*>(r + 3);
        if (std::string_view(bytes, r[0]) != prefecture ||
            std::string_view(bytes + r[0], r[1]) != city)
            continue;
        // Texts of 6 and 9 bytes take (15 + 3) / 4 = 4 words, so the matches begin 7 words after
        // r.
        const uint32_t* found = r + 3 + (r[0] + r[1] + 3) / 4;
        matches.assign(found, found + r[2]);
        return true;
    }
    return false;
}

void PreparedTowns::Queries::Add(std::string_view prefecture, std::string_view city,
                                 const std::vector<size_t>& matches) {
    // A program asking ever new queries (a long-running service) does not grow without
    // end: past this many they are forgotten and asked afresh. Each session keeps its own,
    // and the service has a session per worker: room for every city written a few ways.
    constexpr size_t kMostQueries = 8192;
    // Reaching 8192 queries, or more than 2^30 words of records, drops the whole cache rather than
    // single queries.
    if (count_ >= kMostQueries || records_.size() > (1u << 30)) Clear();
    // Slots are kept at least twice the query count, so at most half are full and every probe
    // meets an empty slot; the table starts at 1024, doubles, and re-places old entries by their
    // stored hash.
    if (slots_.size() < 2 * (count_ + 1)) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<size_t>(1024, old.size() * 2), Slot{});
        for (const Slot& s : old)
            if (s.record != 0)
                for (size_t i = s.hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1))
                    if (slots_[i].record == 0) {
                        slots_[i] = s;
                        break;
                    }
    }
    uint64_t hash = Hash(prefecture, city);
    size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].record != 0) i = (i + 1) & mask;
    slots_[i] = {hash, static_cast<uint32_t>(records_.size() + 1)};
    size_t at = records_.size();
    size_t words = (prefecture.size() + city.size() + 3) / 4;
    records_.resize(at + 3 + words + matches.size());
    records_[at] = static_cast<uint32_t>(prefecture.size());
    records_[at + 1] = static_cast<uint32_t>(city.size());
    records_[at + 2] = static_cast<uint32_t>(matches.size());
    char* bytes = reinterpret_cast<char*>(records_.data() + at + 3);
    std::copy(prefecture.begin(), prefecture.end(), bytes);
    std::copy(city.begin(), city.end(), bytes + prefecture.size());
    std::copy(matches.begin(), matches.end(), records_.begin() + static_cast<long>(at + 3 + words));
    ++count_;
}

void PreparedTowns::Queries::Clear() {
    slots_.clear();
    records_.clear();
    count_ = 0;
}

std::vector<size_t> CityTables::MatchingCities(const dictionary::MappedFile& index,
                                               std::string_view prefecture,
                                               const SjisString& city) const {
    std::vector<size_t> matches;
    // The prefecture is compared once per run.
    for (const PrefectureRun& run : prefectureRuns_) {
        // The prefecture is read from the run's first entry, whose first eight bytes are the
        // prefecture field; an empty prefecture keeps every run.
        if (!prefecture.empty() &&
            !dictionary::FieldContains(prefecture, index.Entry(run.first, CityIndexEntry::kSize),
                                       8))
            continue;
        for (size_t n = static_cast<size_t>(run.first); n <= static_cast<size_t>(run.last); ++n) {
            const SjisString& rewritten = rewrittenCities_[n - 1];
            // At most 22 bytes of the rewritten city, the width of the index field, are compared;
            // matches are 1-based entry numbers in index order.
            if (dictionary::FieldContains(city, rewritten.c_str(),
                                          std::min<size_t>(22, rewritten.size())))
                matches.push_back(n);
        }
    }
    return matches;
}

const CityTowns& CityTables::Towns(size_t n, const RuleSet& rules, DictionaryKind kind,
                                   const dictionary::MappedFile& index,
                                   const dictionary::MappedFile& records) {
    // Threads asking for the same entry wait for one build, which uses the first caller's kind and
    // records; the returned reference stays valid because towns_ is not resized after
    // construction.
    std::call_once(prepared_[n - 1], [&] {
        CityIndexEntry entry = CityIndexEntry::Decode(index.Entry(n, CityIndexEntry::kSize));
        towns_[n - 1] = CollectCityTowns(rules, kind, entry, records);
    });
    return *towns_[n - 1];
}

std::shared_ptr<CityTables> SharedTowns::For(DictionaryKind kind,
                                             const dictionary::MappedFile& index,
                                             const dictionary::MappedFile& records,
                                             const RuleSet& rules) {
    std::lock_guard<std::mutex> guard(lock_);
    auto& tables = kind == DictionaryKind::General ? general_ : business_;
    // Under the lock, tables are rebuilt when absent or out of date; sessions still holding the
    // old tables keep them alive through their shared pointers.
    if (!tables || !tables->Key().Matches(index, records, rules)) {
        TablesKey key{index.FileIdentity(), records.FileIdentity(), rules.cityRewriteRules,
                      rules.townRewriteRules, rules.blockWords};
        tables = std::make_shared<CityTables>(std::move(key), rules, index);
    }
    return tables;
}

CityTables& PreparedTowns::For(DictionaryKind kind, const dictionary::MappedFile& index,
                               const dictionary::MappedFile& records, const RuleSet& rules) {
    Held& held = Of(kind);
    // The held tables are checked first, so the shared lock is taken only when they are absent or
    // stale.
    if (!held.tables || !held.tables->Key().Matches(index, records, rules)) {
        std::shared_ptr<CityTables> tables = shared_->For(kind, index, records, rules);
        // Cached matches are entry numbers of the old tables, so they are dropped when different
        // tables arrive.
        if (tables != held.tables) held.queries.Clear();
        held.tables = std::move(tables);
    }
    return *held.tables;
}

std::vector<size_t> PreparedTowns::MatchingCities(DictionaryKind kind,
                                                  const dictionary::MappedFile& index,
                                                  std::string_view prefecture,
                                                  const SjisString& city) {
    // For must already have been called for this kind, since the held tables are used without a
    // check.
    Held& held = Of(kind);
    std::vector<size_t> matches;
    if (held.queries.Find(prefecture, city, matches)) return matches;
    matches = held.tables->MatchingCities(index, prefecture, city);
    // A miss computes the matches and caches them under the exact prefecture and city text.
    held.queries.Add(prefecture, city, matches);
    return matches;
}

PreparedTowns& PreparedTownsOf(dictionary::Session& session) {
    if (!session.preparedTowns)
        session.preparedTowns = std::make_shared<PreparedTowns>(std::make_shared<SharedTowns>());
    return static_cast<PreparedTowns&>(*session.preparedTowns);
}

void SharePreparedTowns(dictionary::Session& shared, dictionary::Session& session) {
    // Several threads may share the same session's towns at once (the HTTP workers starting).
    static std::mutex sharing;
    std::lock_guard<std::mutex> guard(sharing);
    // The new PreparedTowns shares the other session's SharedTowns but keeps its own held tables
    // and query cache; the lock also covers PreparedTownsOf creating the shared session's towns on
    // first use.
    session.preparedTowns = std::make_shared<PreparedTowns>(PreparedTownsOf(shared).Shared());
}

}  // namespace zelmora::address
