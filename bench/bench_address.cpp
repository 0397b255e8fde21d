// Whole-address searches per second on addresses made from the published data
// (../shared/data): the split into prefecture, city and remainder, the matcher alone, and
// both. The command-line figure: address_cli_bench.sh.
// With ZELMORA_ADDRESS_LIST set to a UTF-8 file of addresses, one a line, those are used
// instead (the command's benchmark compares the library on its own list). The detection of
// the list's encoding and line ends is timed beside the search, to show its share.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "address/address_parts.h"
#include "address/town_notation.h"
#include "address/whole_address_search.h"
#include "dictionary/builder.h"
#include "dictionary/mapped_file.h"
#include "dictionary/records.h"
#include "dictionary/session.h"
#include "platform/progress.h"
#include "settings/rule_files.h"
#include "text/encoding.h"
#include "text/sjis.h"
#include "text/text_input.h"

namespace {

using namespace zelmora;
using dictionary::GeneralRecord;

struct Fixture {
    std::string folder;
    dictionary::Session session;
    settings::RuleSet rules;
    std::vector<std::string> addresses;       // written in one piece
    std::vector<address::AddressHead> heads;  // the same, split
    ~Fixture() { std::filesystem::remove_all(folder); }
};

// Every general entry written as prefecture + city + town name, and once more with a
// block number after it.
std::vector<std::string> WrittenAddresses(dictionary::Session& session) {
    const auto& file = session.files->Open(session.folder, dictionary::files::kAddress);
    std::vector<std::string> out;
    const std::string open = text::J("（"), catchAll = text::J("以下に掲載がない場合");
    for (size_t n = 1; const char* r = file.Entry(n, GeneralRecord::kSize);) {
        int count =
            std::max(1, static_cast<int>(dictionary::GetInt32(r + GeneralRecord::kChunkCount)));
        std::string town;
        for (int k = 0; k < count; ++k)
            if (const char* c = file.Entry(n + k, GeneralRecord::kSize))
                town += text::TrimBlanks(std::string_view(c + GeneralRecord::kTownChunk, 20));
        town = town.substr(0, std::min(town.size(), text::FindAtCharStart(town, open)));
        if (town.rfind(catchAll, 0) == 0) town.clear();
        std::string head = dictionary::GetText(r + 8, 8) + dictionary::GetText(r + 16, 22) + town;
        out.push_back(head);
        out.push_back(head + std::to_string(n % 30 + 1) + "-" + std::to_string(n % 20 + 1));
        n += count;
    }
    return out;
}

Fixture* TheFixture() {
    static std::unique_ptr<Fixture> fixture = [] {
        std::string data = ZELMORA_SHARED_DATA;
        if (!std::filesystem::exists(data + "/ken_all.zip")) return std::unique_ptr<Fixture>();
        auto f = std::make_unique<Fixture>();
        f->folder = std::filesystem::temp_directory_path() /
                    ("zelmora-bench-address-" + std::to_string(getpid()));
        std::filesystem::create_directories(f->folder);
        platform::SilentProgress progress;
        dictionary::BuildGeneralDictionary(data + "/ken_all.zip", f->folder, progress);
        dictionary::BuildBusinessDictionary(data + "/jigyosyo.zip", f->folder, progress);
        settings::InstallDefaultRuleFiles(f->folder);
        f->session.folder = f->folder;
        dictionary::LoadDictionarySession(f->session);
        f->rules = settings::LoadRuleSet(f->folder);
        if (const char* list = std::getenv("ZELMORA_ADDRESS_LIST")) {
            std::ifstream in(list);
            for (std::string line; std::getline(in, line);)
                f->addresses.push_back(text::Utf8ToSjis(line, text::Unmappable::Substitute));
        }
        if (f->addresses.empty()) f->addresses = WrittenAddresses(f->session);
        for (const auto& a : f->addresses)
            f->heads.push_back(address::SearchHead(f->session, f->rules, a));
        return f;
    }();
    return fixture.get();
}

template <typename Step>
void Run(benchmark::State& state, Step step) {
    Fixture* f = TheFixture();
    if (!f) {
        state.SkipWithError("published data not found");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        step(*f, i);
        i = (i + 1) % f->addresses.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SplitAddressHead(benchmark::State& state) {
    Run(state, [](Fixture& f, size_t i) {
        benchmark::DoNotOptimize(address::SplitAddressHead(f.session, f.rules, f.addresses[i]));
    });
}
BENCHMARK(BM_SplitAddressHead);

void BM_WholeAddressRows(benchmark::State& state) {
    Run(state, [](Fixture& f, size_t i) {
        const auto& h = f.heads[i];
        benchmark::DoNotOptimize(address::WholeAddressRows(f.session, f.rules, h.prefecture, h.city,
                                                           h.remainder,
                                                           address::DictionarySelection::Both));
    });
}
BENCHMARK(BM_WholeAddressRows);

// What one address costs a caller: split, then match both dictionaries.
void BM_SplitAndMatch(benchmark::State& state) {
    Run(state, [](Fixture& f, size_t i) {
        benchmark::DoNotOptimize(address::FindWholeAddress(f.session, f.rules, f.addresses[i],
                                                           address::DictionarySelection::Both));
    });
}
BENCHMARK(BM_SplitAndMatch);

// The whole list once, in order, from cold matcher caches: what the command does with it
// (run it alone with --benchmark_filter to keep the caches cold).
void BM_SplitAndMatchWholeList(benchmark::State& state) {
    Fixture* f = TheFixture();
    if (!f) {
        state.SkipWithError("published data not found");
        return;
    }
    for (auto _ : state)
        for (const auto& a : f->addresses)
            benchmark::DoNotOptimize(address::FindWholeAddress(f->session, f->rules, a,
                                                               address::DictionarySelection::Both));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f->addresses.size()));
}
BENCHMARK(BM_SplitAndMatchWholeList)->Iterations(1)->Unit(benchmark::kMillisecond);

// Telling the form of the same list as the command reads it (UTF-8, one address a line):
// the whole text looked at once, as for a file. Its time per line against that of
// BM_SplitAndMatchWholeList is the share detection adds to the command.
void BM_DetectTextFormWholeList(benchmark::State& state) {
    Fixture* f = TheFixture();
    if (!f) {
        state.SkipWithError("published data not found");
        return;
    }
    std::string list;
    for (const auto& a : f->addresses) list += text::SjisToUtf8(a) + "\n";
    for (auto _ : state) {
        text::FormDetector detector;
        for (size_t at = 0; at < list.size(); at += 1 << 20)
            detector.Feed(std::string_view(list).substr(at, 1 << 20));
        benchmark::DoNotOptimize(detector.Finish(true, text::LineEnd::Lf));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f->addresses.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}
BENCHMARK(BM_DetectTextFormWholeList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
