#pragma once
// One subcommand of zelmora-cli: a name, a one-line summary, a Run function and what it
// accepts (its usage table, which `zelmora-cli help NAME` shows and its Run parses by).

#include <string>
#include <vector>

#include "cli/usage.h"

namespace zelmora::cli {

struct Command {
    const char* name;
    const char* summary;
    int (*run)(const std::vector<std::string>& args);
    const Usage& (*usage)();
};

// Every subcommand, in the order `zelmora-cli help` lists them.
const std::vector<Command>& Commands();

}  // namespace zelmora::cli
