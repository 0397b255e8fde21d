// zelmora-cli build FILE [--dir DIR] [--general|--business]

#include <cstdio>
#include <string>
#include <vector>

#include "cli/args.h"
#include "dictionary/builder.h"
#include "dictionary/csv_source.h"
#include "platform/progress.h"

namespace zelmora::cli {

using namespace dictionary;

int RunBuild(const std::vector<std::string>& argv) {
    Args args(argv, {"dir"}, {"general", "business"});
    if (args.Positional().size() != 1)
        throw UsageError("usage: zelmora-cli build FILE [--dir DIR] [--general|--business]");
    const std::string& file = args.Positional()[0];
    bool general = args.Has("general") || (!args.Has("business") && IsGeneralSourceName(file));
    bool business = args.Has("business") || (!args.Has("general") && IsBusinessSourceName(file));
    if (general == business)
        throw UsageError("cannot tell which dictionary " + file +
                         " is for: name it KEN_ALL.CSV or JIGYOSYO.CSV (or ken_all.zip, "
                         "jigyosyo.zip), or say --general or --business");
    std::string folder = DictionaryFolderOption(args);
    auto progress = platform::MakeConsoleProgress();
    BuildSummary s = general ? BuildGeneralDictionary(file, folder, *progress)
                             : BuildBusinessDictionary(file, folder, *progress);
    std::printf(
        "%s dictionary built in %s: %ld CSV lines, %d entries, %d records, %d city index "
        "entries, %d prefecture index entries\n",
        general ? "general" : "business", folder.c_str(), s.csvLines, s.entries, s.records,
        s.cityEntries, s.prefectureEntries);
    return 0;
}

}  // namespace zelmora::cli
