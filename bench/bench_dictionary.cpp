// Dictionary build time beside its floor, and postal lookups per second, on the published
// files in ../shared/data.
//
//   build/bin/bench_dictionary --benchmark_min_time=2

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "dictionary/builder.h"
#include "dictionary/csv_source.h"
#include "dictionary/dictionary_writer.h"
#include "dictionary/index_runs.h"
#include "dictionary/postal_lookup.h"
#include "dictionary/records.h"
#include "dictionary/session.h"
#include "platform/progress.h"

namespace fs = std::filesystem;
using namespace zelmora::dictionary;

namespace {

// A scratch folder with KEN_ALL.CSV and JIGYOSYO.CSV unpacked and both dictionaries built.
struct Workspace {
    // A fixed name under the temp folder, shared by every benchmark through Data().
    std::string folder;
    // Sorted and free of duplicates because they are copied from a std::set.
    std::vector<std::string> codes;  // every distinct code of both dictionaries
    // BM_BuildFloor writes exactly this many bytes.
    uint64_t dictionaryBytes = 0;    // the four general files together

    // The order matters: the CSVs are unpacked before the builds read them, and both builds finish
    // before their files are sized and their indexes read.
    Workspace() {
        folder = (fs::temp_directory_path() / "zelmora-bench-dictionary").string();
        fs::create_directories(folder);
        Unpack(std::string(ZELMORA_SHARED_DATA) + "/ken_all.zip", folder + "/KEN_ALL.CSV");
        Unpack(std::string(ZELMORA_SHARED_DATA) + "/jigyosyo.zip", folder + "/JIGYOSYO.CSV");
        zelmora::platform::SilentProgress progress;
        BuildGeneralDictionary(folder + "/KEN_ALL.CSV", folder, progress);
        BuildBusinessDictionary(folder + "/JIGYOSYO.CSV", folder, progress);
        for (const char* name : {files::kAddress, files::kIdxYub, files::kIdxCity, files::kIdxKen})
            dictionaryBytes += fs::file_size(folder + "/" + name);
        std::set<std::string> distinct;
        for (const char* name : {files::kIdxYub, files::kIdxYubJ}) {
            std::string bytes = ReadAll(folder + "/" + name);
            // Each index entry is 12 bytes with the code in its first 8. The bound skips a
            // trailing partial entry, so a 30-byte file yields two codes.
            for (size_t at = 0; at + 12 <= bytes.size(); at += 12)
                distinct.insert(bytes.substr(at, 8));
        }
        codes.assign(distinct.begin(), distinct.end());
    }
    ~Workspace() { fs::remove_all(folder); }

    // Each line is written back with a CRLF ending, so the builds read plain CSV files instead of
    // the zips.
    static void Unpack(const std::string& zip, const std::string& csv) {
        CsvSource source(zip);
        EntryFile out(csv);
        std::string_view line;
        while (source.NextLine(line)) {
            out.Append(line.data(), line.size());
            out.Append("\r\n", 2);
        }
        out.Close();
    }
    // Reads 64 KiB at a time and returns an empty string if the file cannot be opened.
    static std::string ReadAll(const std::string& path) {
        std::string bytes;
        FILE* f = std::fopen(path.c_str(), "rb");
        char buffer[65536];
        for (size_t n; f && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.append(buffer, n);
        if (f) std::fclose(f);
        return bytes;
    }
};

// Built on the first call, so the setup is not timed, and removed at program exit.
Workspace& Data() {
    static Workspace workspace;
    return workspace;
}

void BM_BuildGeneralDictionary(benchmark::State& state) {
    Workspace& w = Data();
    zelmora::platform::SilentProgress progress;
    // Each iteration rebuilds into the same folder over the files from the setup. The byte rate is
    // taken from the CSV's size.
    for (auto _ : state) BuildGeneralDictionary(w.folder + "/KEN_ALL.CSV", w.folder, progress);
    state.SetBytesProcessed(state.iterations() * fs::file_size(w.folder + "/KEN_ALL.CSV"));
}

// The floor: read and split the same file, and write as many bytes as the four files hold.
void BM_BuildFloor(benchmark::State& state) {
    Workspace& w = Data();
    // The floor writes in 132-byte pieces until dictionaryBytes are out. For 1,000 bytes that is
    // seven full pieces and one of 76.
    std::string record(132, ' ');
    for (auto _ : state) {
        CsvSource csv(w.folder + "/KEN_ALL.CSV");
        EntryFile out(w.folder + "/_floor.DAT");
        std::string_view line;
        size_t fields = 0;
        while (csv.NextLine(line)) fields += CsvColumns(line, 9).Count();
        for (uint64_t left = w.dictionaryBytes; left > 0;) {
            size_t n = left < record.size() ? left : record.size();
            out.Append(record.data(), n);
            left -= n;
        }
        out.Close();
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(state.iterations() * fs::file_size(w.folder + "/KEN_ALL.CSV"));
}

// One lookup: the first call and every next call until the enumeration is exhausted.
void BM_PostalLookupEveryCode(benchmark::State& state) {
    Workspace& w = Data();
    Session session;
    session.folder = w.folder;
    LoadDictionarySession(session);
    PostalEntry entry;
    size_t i = 0, found = 0;
    for (auto _ : state) {
        const std::string& code = w.codes[i];
        if (++i == w.codes.size()) i = 0;
        // The first call passes next false and later calls pass true until PostalLookup returns 0,
        // so one iteration walks every entry for one code. The index wraps around the code list.
        for (bool next = false; PostalLookup(session, code, next, entry) != 0; next = true) ++found;
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations());
    // Reports how many distinct codes the iterations cycle through.
    state.counters["codes"] = static_cast<double>(w.codes.size());
}

}  // namespace

BENCHMARK(BM_BuildGeneralDictionary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostalLookupEveryCode);
BENCHMARK_MAIN();
