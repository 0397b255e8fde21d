#pragma once
// What a command accepts, declared once in the command's own file: `zelmora-cli help NAME`
// shows it as the usage line (the man page and the bash completion follow that line), and
// Args parses the command's arguments by it.

#include <string>
#include <vector>

namespace zelmora::cli {

// "--name VALUE", or the flag "--name" when value is empty.
struct Option {
    std::string name;
    std::string value;
};

// One piece of a usage line: positional words shown as they are ("FILE", "[IN [OUT]]"), or
// options of which one may be given ("[--general|--business]").
struct UsagePart {
    std::string words;
    std::vector<Option> choices;
    bool required = false;  // shown without brackets
    bool repeated = false;  // "..." after it: may be given again
};

using Usage = std::vector<UsagePart>;

UsagePart Words(std::string words);
// [--name VALUE]
UsagePart Valued(std::string name, std::string value);
// [--name]
UsagePart Flag(std::string name);
// [--a|--b VALUE]
UsagePart OneOf(std::vector<Option> choices);
UsagePart Required(UsagePart part);
UsagePart Repeated(UsagePart part);

// The line after "usage: zelmora-cli NAME ".
std::string UsageText(const Usage& usage);

}  // namespace zelmora::cli
