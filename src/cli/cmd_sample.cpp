// zelmora-cli sample: the sample dictionaries, a few entries to try the program before the
// real data is there.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/args.h"
#include "platform/progress.h"
#include "update/sample_dictionary.h"

namespace zelmora::cli {

// The option table RunSample parses by; only --dir is accepted, and the static local builds it
// once for the whole run.
const Usage& SampleUsage() {
    static const Usage usage = {Valued("dir", "DIR")};
    return usage;
}

// Builds the sample dictionaries in the folder from --dir and prints their entry counts; any
// positional word is refused, and the status is 0 whenever the build does not throw.
int RunSample(const std::vector<std::string>& argv) {
    Args args(argv, SampleUsage());
    if (!args.Positional().empty()) throw UsageError("usage: zelmora-cli sample [--dir DIR]");
    std::string folder = DictionaryFolderOption(args);
    auto progress = platform::MakeConsoleProgress();
    // The console progress is passed by reference, so it lives until the build returns; the
    // summary gives the general and business counts printed below.
    update::SampleSummary s = update::BuildSampleDictionaries(folder, *progress);
    std::printf(
        "sample dictionaries built in %s: %d general and %d business entries.\n"
        "This is a sample of a few entries, not the real data. Get the real dictionaries with\n"
        "`zelmora-cli update` (Japan Post's published files), or in the window with\n"
        "ファイル - 辞書データの生成 - 最新データをダウンロードして作成.\n",
        folder.c_str(), s.general, s.business);
    return 0;
}

}  // namespace zelmora::cli
