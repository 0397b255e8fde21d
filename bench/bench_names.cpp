// The name search with only a town fragment beside reading Address.DAT once (the floor),
// and SplitAddressHead on real addresses, on the published files in ../shared/data.
//
//   build/bin/bench_names

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "address/address_parts.h"
#include "address/name_search.h"
#include "dictionary/builder.h"
#include "dictionary/entry_reader.h"
#include "dictionary/postal_lookup.h"
#include "dictionary/session.h"
#include "platform/progress.h"
#include "text/encoding.h"
#include "text/sjis.h"

namespace fs = std::filesystem;
using namespace zelmora;

namespace {

// Built once per process and shared by the three benchmarks: a general dictionary made from the
// published zip in a temporary folder, the session and rule set loaded from it, and the address
// strings that SplitAddressHead is timed on.
struct Workspace {
    std::string folder;
    dictionary::Session session;
    settings::RuleSet rules;
    std::vector<std::string> addresses;  // prefecture + city + town of every general entry

    Workspace() {
        folder = (fs::temp_directory_path() / "zelmora-bench-names").string();
        fs::create_directories(folder);
        platform::SilentProgress progress;
        // The build must finish before the session points at the folder and loads it, and the rule
        // set is read from that same folder.
        dictionary::BuildGeneralDictionary(std::string(ZELMORA_SHARED_DATA) + "/ken_all.zip",
                                           folder, progress);
        session.folder = folder;
        dictionary::LoadDictionarySession(session);
        rules = settings::LoadRuleSet(folder);
        const auto& records = session.files->Open(folder, dictionary::files::kAddress);
        dictionary::PostalEntry e;
        // Each call fills one entry and returns how many records it used, so r steps past all of
        // them, and a zero ends the loop. Town text from the first full-width opening parenthesis
        // onward is dropped, and a town without one is kept whole.
        for (int32_t r = 1; int32_t n = dictionary::ReadGeneralEntry(records, r, e); r += n)
            addresses.push_back(text::TrimBlanks(e.prefecture) + text::TrimBlanks(e.city) +
                                e.town.substr(0, e.town.find(text::J("（"))));
    }
    ~Workspace() { fs::remove_all(folder); }
};

// The function-local static builds the workspace on the first call. Each benchmark makes that call
// before its timed loop, so the build is never timed, and the destructor removes the folder at
// exit.
Workspace& Data() {
    static Workspace w;
    return w;
}

// Town fragment only: the search reads the whole general record file.
void BM_NameSearchTownOnly(benchmark::State& state) {
    Workspace& w = Data();
    const std::string town = text::J("緑");
    int rows = 0;
    for (auto _ : state) {
        rows = static_cast<int>(address::NameSearch(w.session, w.rules, "", "", town, "",
                                                    address::SearchMode::Kanji,
                                                    address::DictionarySelection::General)
                                    .size());
    }
    // Only the row count from the last iteration is reported.
    state.counters["rows"] = rows;
}

// The floor: reading every entry of Address.DAT once, chunks joined.
void BM_ReadAddressDatOnce(benchmark::State& state) {
    Workspace& w = Data();
    dictionary::PostalEntry e;
    size_t bytes = 0;
    for (auto _ : state) {
        // The file is opened inside the loop, so its cost counts on every pass. Summing the town
        // sizes keeps the reads from being optimized away.
        const auto& records = w.session.files->Open(w.folder, dictionary::files::kAddress);
        for (int32_t r = 1; int32_t n = dictionary::ReadGeneralEntry(records, r, e); r += n)
            bytes += e.town.size();
    }
    benchmark::DoNotOptimize(bytes);
}

void BM_SplitAddressHead(benchmark::State& state) {
    Workspace& w = Data();
    size_t i = 0, found = 0;
    for (auto _ : state) {
        auto head = address::SplitAddressHead(w.session, w.rules, w.addresses[i]);
        found += !head.city.empty();
        // Stepping by 7919 modulo the count visits entries far apart. With 10 addresses, i runs 0,
        // 9, 8, 7 and so on.
        i = (i + 7919) % w.addresses.size();  // spread over the country
    }
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(found);
}

}  // namespace

BENCHMARK(BM_NameSearchTownOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAddressDatOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitAddressHead)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
