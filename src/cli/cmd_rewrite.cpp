// zelmora-cli rewrite: what the user's rewrite rules make of a city name, or of a town with
// its block numbers, so that rules can be checked without a search.

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "address/rewrite_rules.h"
#include "cli/args.h"
#include "cli/dictionary_option.h"
#include "text/encoding.h"

namespace zelmora::cli {

const Usage& RewriteUsage() {
    static const Usage usage = {Required(OneOf({{"city", "TEXT"}, {"town", "TEXT"}})),
                                Valued("dir", "DIR"), Valued("encoding", "ENC"),
                                Valued("output-encoding", "ENC")};
    return usage;
}

int RunRewrite(const std::vector<std::string>& argv) {
    Args args(argv, RewriteUsage());
    if (args.Has("city") == args.Has("town") || !args.Positional().empty())
        throw UsageError(
            "give --city TEXT or --town TEXT (rules from the program folder, or --dir DIR)");
    bool city = args.Has("city");
    TextCodec codec(args, "rewrite");
    codec.FromArguments(args.Values(city ? "city" : "town"));
    settings::RuleSet rules = LoadCliRules(args);
    auto mode = city ? address::RewriteMode::City : address::RewriteMode::TownAndBlocks;
    std::string out;
    for (const auto& text : args.Values(city ? "city" : "town"))
        out += address::ApplyRewriteRules(codec.In(text), mode, rules) + "\n";
    codec.Write(codec.Out(out));
    return 0;
}

}  // namespace zelmora::cli
