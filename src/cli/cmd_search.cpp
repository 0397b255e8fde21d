// zelmora-cli search: the name search by fragments of prefecture, city, town and business
// name, rows in the ResultRow layout.

#include <cstdio>
#include <string>
#include <vector>

#include "address/name_search.h"
#include "cli/dictionary_option.h"
#include "cli/json_output.h"

namespace zelmora::cli {

// Ten options; --general and --business are listed as alternatives, but RunSearch itself still
// refuses the two together.
const Usage& SearchUsage() {
    static const Usage usage = {Valued("pref", "P"),
                                Valued("city", "C"),
                                Valued("town", "T"),
                                Valued("name", "N"),
                                Flag("reading"),
                                OneOf({{"general", ""}, {"business", ""}}),
                                Valued("dir", "DIR"),
                                Valued("encoding", "ENC"),
                                Valued("output-encoding", "ENC"),
                                Valued("format", "tsv|json")};
    return usage;
}

using namespace address;

int RunSearch(const std::vector<std::string>& argv) {
    Args args(argv, SearchUsage());
    // Every search term comes as an option, so any positional word is a usage error.
    if (!args.Positional().empty() || (args.Has("general") && args.Has("business")))
        throw UsageError(
            "usage: zelmora-cli search [--pref P] [--city C] [--town T] [--name N] [--reading] "
            "[--general|--business] [--dir DIR]");
    TextCodec codec(args, "search");
    // All four raw fragments go to the codec before In converts any of them, so the codec sees the
    // whole input first.
    codec.FromArguments(
        {args.Value("pref"), args.Value("city"), args.Value("town"), args.Value("name")});
    OutputFormat format = OutputFormatOption(args);
    std::string pref = codec.In(args.Value("pref")), city = codec.In(args.Value("city"));
    std::string town = codec.In(args.Value("town")), name = codec.In(args.Value("name"));
    // At least one fragment must be non-empty, so the dictionary is never loaded for a search with
    // nothing to match.
    if (pref.empty() && city.empty() && town.empty() && name.empty())
        throw UsageError("say what to search for: --pref, --city, --town or --name");
    auto session = LoadCliSession(args);
    settings::RuleSet rules = settings::LoadRuleSet(session.folder);
    // With neither flag, both dictionaries are searched.
    auto selection = args.Has("general")    ? DictionarySelection::General
                     : args.Has("business") ? DictionarySelection::Business
                                            : DictionarySelection::Both;
    auto rows =
        NameSearch(session, rules, pref, city, town, name,
                   args.Has("reading") ? SearchMode::Reading : SearchMode::Kanji, selection);
    // JSON rows are built by ResultRowJson and written as they are; TSV rows go through the codec
    // into the output encoding.
    for (const auto& row : rows)
        if (format == OutputFormat::Json)
            PrintLine(ResultRowJson(row));
        else
            codec.PrintLine(row);
    // Status 1 means no row matched, 0 that at least one was printed.
    return rows.empty() ? 1 : 0;
}

}  // namespace zelmora::cli
