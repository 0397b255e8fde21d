// zelmora-cli notation [TEXT...] [--dir DIR] [--encoding utf-8|cp932]
// Shows a town-area expression after the repeat notations of ZEDOROR3.CFG; without TEXT
// the expressions are read from standard input, one per line.

#include <sys/stat.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "address/repeat_notations.h"
#include "cli/args.h"
#include "cli/dictionary_option.h"
#include "text/encoding.h"

namespace zelmora::cli {

int RunNotation(const std::vector<std::string>& argv) {
    Args args(argv, {"dir", "encoding"}, {});
    TextCodec codec(args);
    settings::RuleSet rules = LoadCliRules(args);
    auto print = [&](std::string text) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::string out = codec.Out(address::ApplyRepeatNotations(codec.In(text), rules));
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), stdout);
    };
    if (args.Positional().empty()) {
        for (std::string line; std::getline(std::cin, line);) print(line);
    } else {
        for (const auto& text : args.Positional()) print(text);
    }
    return 0;
}

}  // namespace zelmora::cli
