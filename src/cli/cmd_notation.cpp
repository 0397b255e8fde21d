// zelmora-cli notation: a town-area expression after the repeat notations of ZEDOROR3.CFG;
// without TEXT the expressions are read from standard input, one per line.

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "address/repeat_notations.h"
#include "cli/args.h"
#include "cli/dictionary_option.h"
#include "text/encoding.h"

namespace zelmora::cli {

const Usage& NotationUsage() {
    static const Usage usage = {Words("[TEXT...]"), Valued("dir", "DIR"), Valued("encoding", "ENC"),
                                Valued("output-encoding", "ENC")};
    return usage;
}

int RunNotation(const std::vector<std::string>& argv) {
    Args args(argv, NotationUsage());
    TextCodec codec(args, "notation");
    settings::RuleSet rules = LoadCliRules(args);
    auto print = [&](const std::string& sjis) {
        codec.PrintLine(address::ApplyRepeatNotations(sjis, rules));
    };
    if (args.Positional().empty()) {
        for (std::string line; codec.ReadLine(line);) print(line);
    } else {
        codec.FromArguments(args.Positional());
        for (const auto& text : args.Positional()) print(codec.In(text));
    }
    return 0;
}

}  // namespace zelmora::cli
