#pragma once
// The prepared towns of a dictionary's cities, kept beside the session between searches
// while the dictionary files and the rules that shaped them stay the same: each search
// still sees the dictionary as it is now. Sessions on several threads may share the
// tables: a city is prepared once (the others wait for it) and then only read. Each
// session holds the tables it uses and remembers its own city queries, so that a search
// writes no memory that another thread's searches write too.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "address/city_towns.h"
#include "address/dictionary_access.h"

namespace zelmora::address {

// What identifies a dictionary kind's files and the rules its towns were prepared with.
// The files are known by their mappings, which the session checks against the disk
// before each search: a replaced dictionary gives new tables at its next search, and
// sessions of one folder on other threads find the same tables.
struct TablesKey {
    dictionary::MappedFile::Identity index, records;
    std::vector<settings::RewriteRule> cityRules, townRules;
    std::vector<SjisString> blockWords;

    bool Matches(const dictionary::MappedFile& indexFile, const dictionary::MappedFile& recordFile,
                 const RuleSet& rules) const;
};

// One dictionary kind's cities for one key.
class CityTables {
  public:
    CityTables(TablesKey key, const RuleSet& rules, const dictionary::MappedFile& index);
    const TablesKey& Key() const { return key_; }

    // Index entry n's city (1-based) after the city rewrite.
    const SjisString& RewrittenCity(size_t n) const { return rewrittenCities_[n - 1]; }
    // The index entries whose rewritten city contains city (and whose prefecture contains
    // prefecture, when given).
    std::vector<size_t> MatchingCities(const dictionary::MappedFile& index,
                                       std::string_view prefecture, const SjisString& city) const;
    // The towns of index entry n, collected and prepared on first use.
    const CityTowns& Towns(size_t n, const RuleSet& rules, DictionaryKind kind,
                           const dictionary::MappedFile& index,
                           const dictionary::MappedFile& records);

  private:
    TablesKey key_;
    std::vector<SjisString> rewrittenCities_;  // per city index entry
    std::vector<PrefectureRun> prefectureRuns_;
    std::vector<std::once_flag> prepared_;  // per city index entry
    std::vector<std::unique_ptr<const CityTowns>> towns_;
};

// The tables of a folder's dictionaries, shared by the sessions of several threads.
class SharedTowns {
  public:
    // The tables of a kind for these files and rules; tables made for others are replaced
    // (searches still holding them keep them until they finish).
    std::shared_ptr<CityTables> For(DictionaryKind kind, const dictionary::MappedFile& index,
                                    const dictionary::MappedFile& records, const RuleSet& rules);

  private:
    std::mutex lock_;
    std::shared_ptr<CityTables> general_, business_;
};

// One session's hold on the shared tables: the tables of each kind it searched last, and
// the city queries it answered from them.
class PreparedTowns : public dictionary::SessionCache {
  public:
    explicit PreparedTowns(std::shared_ptr<SharedTowns> shared) : shared_(std::move(shared)) {}
    const std::shared_ptr<SharedTowns>& Shared() const { return shared_; }

    // The tables of a kind for these files and rules (SharedTowns::For), held until the
    // session's files or rules change.
    CityTables& For(DictionaryKind kind, const dictionary::MappedFile& index,
                    const dictionary::MappedFile& records, const RuleSet& rules);
    // CityTables::MatchingCities of the tables For gave last for kind, remembered.
    std::vector<size_t> MatchingCities(DictionaryKind kind, const dictionary::MappedFile& index,
                                       std::string_view prefecture, const SjisString& city);

  private:
    // The answers of MatchingCities met so far, in one block of memory: a long list in no
    // order asks them in no order, and a lookup that wanders over the heap waits on memory.
    class Queries {
      public:
        // True and matches filled when the query was answered before.
        bool Find(std::string_view prefecture, std::string_view city,
                  std::vector<size_t>& matches) const;
        void Add(std::string_view prefecture, std::string_view city,
                 const std::vector<size_t>& matches);
        void Clear();

      private:
        static uint64_t Hash(std::string_view prefecture, std::string_view city);
        // Per slot: the query's hash and where its record begins in records_ (+ 1; 0 = free).
        struct Slot {
            uint64_t hash = 0;
            uint32_t record = 0;
        };
        std::vector<Slot> slots_;
        // Per query: prefecture size, city size, match count, then the prefecture and city
        // bytes and the matches, each a 32-bit word (bytes padded to a whole word).
        std::vector<uint32_t> records_;
        size_t count_ = 0;
    };
    struct Held {
        std::shared_ptr<CityTables> tables;
        Queries queries;
    };
    Held& Of(DictionaryKind kind) { return kind == DictionaryKind::General ? general_ : business_; }

    std::shared_ptr<SharedTowns> shared_;
    Held general_, business_;
};

// The session's hold on prepared towns, made on first use (with tables of its own).
PreparedTowns& PreparedTownsOf(dictionary::Session& session);
// Lets session use the prepared tables of shared (a session of the same folder, which may
// be searched on another thread at the same time).
void SharePreparedTowns(dictionary::Session& shared, dictionary::Session& session);

}  // namespace zelmora::address
