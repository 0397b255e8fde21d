// zelmora-cli build: a dictionary from the published KEN_ALL.CSV or JIGYOSYO.CSV (or their
// zip files).

#include <cstdio>
#include <string>
#include <vector>

#include "cli/args.h"
#include "dictionary/builder.h"
#include "dictionary/csv_source.h"
#include "platform/progress.h"
#include "text/encoding.h"

namespace zelmora::cli {

// FILE is one word. --general and --business are given as a OneOf group, and --force is a bare
// flag.
const Usage& BuildUsage() {
    static const Usage usage = {Words("FILE"), Valued("dir", "DIR"),
                                OneOf({{"general", ""}, {"business", ""}}), Flag("force")};
    return usage;
}

using namespace dictionary;

int RunBuild(const std::vector<std::string>& argv) {
    Args args(argv, BuildUsage());
    // UsageError is thrown here and not caught, so reporting it is left to the caller.
    if (args.Positional().size() != 1)
        throw UsageError("usage: zelmora-cli build " + UsageText(BuildUsage()));
    const std::string& file = args.Positional()[0];
    // An explicit flag decides and turns off the other name test. For KEN_ALL.CSV with --business,
    // general is false and business is true. A name that matches neither test, with no flag,
    // leaves both false.
    bool general = args.Has("general") || (!args.Has("business") && IsGeneralSourceName(file));
    bool business = args.Has("business") || (!args.Has("general") && IsBusinessSourceName(file));
    if (general == business)
        throw UsageError("cannot tell which dictionary " + file +
                         " is for: name it KEN_ALL.CSV or JIGYOSYO.CSV (or ken_all.zip, "
                         "jigyosyo.zip), or say --general or --business");
    std::string folder = DictionaryFolderOption(args);
    auto progress = platform::MakeConsoleProgress();
    BuildOptions options;
    // Without --force the builder is told to refuse a result that would shrink the dictionary.
    options.refuseShrinking = !args.Has("force");
    BuildSummary s;
    try {
        s = general ? BuildGeneralDictionary(file, folder, *progress, options)
                    : BuildBusinessDictionary(file, folder, *progress, options);
    } catch (const ShrinkRefused& e) {
        // The refusal is rethrown with a note naming --force appended to its message. The
        // dictionary is neither built nor summarized.
        throw ShrinkRefused(e.what() + text::J("（--force で置き換えます）"));
    }
    // Printed only after the builder returns normally.
    std::printf(
        "%s dictionary built in %s: %ld CSV lines, %d entries, %d records, %d city index "
        "entries, %d prefecture index entries\n",
        general ? "general" : "business", folder.c_str(), s.csvLines, s.entries, s.records,
        s.cityEntries, s.prefectureEntries);
    return 0;
}

}  // namespace zelmora::cli
