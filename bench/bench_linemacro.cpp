// Line-macro conversions of a 100,000-line file, as `zelmora-cli convert` runs them, on the
// published files in ../shared/data:
//   - a macro that calls GetZip2 on one CSV field, beside the whole-address search of
//     `zelmora-cli address --code` on the same addresses (the floor; goal: within 1.5x);
//   - a macro that only edits text (goal: at least 100,000 lines per second).
//
//   build/bin/bench_linemacro
// bench/bench_linemacro.sh times the two commands themselves.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "address/whole_address_search.h"
#include "dictionary/builder.h"
#include "dictionary/entry_reader.h"
#include "dictionary/session.h"
#include "files/program_folder.h"
#include "linemacro/line_io.h"
#include "linemacro/ty_macro.h"
#include "platform/clipboard.h"
#include "platform/progress.h"
#include "settings/rule_files.h"
#include "text/encoding.h"
#include "text/fields.h"
#include "text/sjis.h"

namespace fs = std::filesystem;
using namespace zelmora;

namespace {

constexpr int kLines = 100000;

struct Workspace {
    std::string folder;
    std::vector<std::string> addresses;  // written addresses of general entries, with numbers
    std::string input;                   // "name,address" CSV lines, CP932

    Workspace() {
        folder = (fs::temp_directory_path() / "zelmora-bench-linemacro").string();
        fs::create_directories(folder);
        platform::SilentProgress progress;
        dictionary::BuildGeneralDictionary(std::string(ZELMORA_SHARED_DATA) + "/ken_all.zip",
                                           folder, progress);
        settings::InstallDefaultRuleFiles(folder);
        files::SetProgramFolder(folder);
        MakeAddresses();
        input = folder + "/input.csv";
        std::ofstream out(input, std::ios::binary);
        for (int i = 0; i < kLines; ++i)
            out << "N" << i << "," << addresses[static_cast<size_t>(i)] << "\r\n";
    }
    ~Workspace() { fs::remove_all(folder); }

    // Prefecture, city and town of random general entries, and a block number.
    void MakeAddresses() {
        dictionary::Session session;
        session.folder = folder;
        dictionary::LoadDictionarySession(session);
        const auto& records = session.files->Open(folder, dictionary::files::kAddress);
        std::vector<std::string> towns;
        dictionary::PostalEntry e;
        for (int32_t r = 1; int32_t n = dictionary::ReadGeneralEntry(records, r, e); r += n) {
            std::string town = e.town.substr(0, e.town.find(text::J("（")));
            if (town == text::J("以下に掲載がない場合")) town.clear();
            towns.push_back(text::TrimBlanks(e.prefecture) + text::TrimBlanks(e.city) + town);
        }
        std::mt19937 rng(1);
        for (int i = 0; i < kLines; ++i)
            addresses.push_back(towns[rng() % towns.size()] + std::to_string(rng() % 9 + 1) + "-" +
                                std::to_string(rng() % 30 + 1));
    }
};

Workspace& Data() {
    static Workspace w;
    return w;
}

// What `zelmora-cli address --general --code` does for each line.
void BM_AddressCodeFloor(benchmark::State& state) {
    Workspace& w = Data();
    dictionary::Session session;
    session.folder = w.folder;
    dictionary::LoadDictionarySession(session);
    const settings::RuleSet rules = settings::LoadRuleSet(w.folder);
    size_t answered = 0;
    for (auto _ : state) {
        for (const auto& a : w.addresses) {
            auto rows =
                address::FindWholeAddress(session, rules, a, address::DictionarySelection::General);
            std::string code =
                rows.size() == 1 ? text::TrimBlanks(text::GetField(rows[0].row, "\t", 2)) : "*";
            answered += !code.empty();
        }
    }
    benchmark::DoNotOptimize(answered);
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLines,
                                                   benchmark::Counter::kIsRate);
}

// A conversion of the whole file, as `zelmora-cli convert IN OUT` runs it.
void Convert(benchmark::State& state, const char* macroText) {
    Workspace& w = Data();
    dictionary::Session session;
    session.folder = w.folder;
    platform::InMemoryClipboard clipboard;
    platform::SilentProgress progress;
    std::string output = w.folder + "/output.csv";
    for (auto _ : state) {
        linemacro::TYMacro runtime(session, clipboard, progress);
        runtime.SetMacroText({text::Utf8ToSjis(macroText)});
        auto in = linemacro::FdLineSource::Open(w.input, std::nullopt);
        auto result = runtime.ConvertToFile(*in, output, in->Detected().form);
        if (result.outcome != linemacro::ConversionResult::Outcome::Completed)
            state.SkipWithError("conversion failed");
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLines,
                                                   benchmark::Counter::kIsRate);
}

void BM_ConvertGetZip2(benchmark::State& state) {
    Convert(state, "BEGIN Line := Line + ',' + GetZip2(LineField(',', 2), 1); END.");
}

void BM_ConvertTextOnly(benchmark::State& state) {
    Convert(state,
            "BEGIN Line := IntToStr(LINENO) + TAB + Copy(LineField(',', 2), 1, 6) + TAB + Line; "
            "END.");
}

}  // namespace

BENCHMARK(BM_AddressCodeFloor)->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_ConvertGetZip2)->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_ConvertTextOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
