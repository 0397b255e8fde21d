#pragma once
// One subcommand of zelmora-cli: a name, a one-line summary and a Run function.

#include <string>
#include <vector>

namespace zelmora::cli {

struct Command {
    const char* name;
    const char* summary;
    int (*run)(const std::vector<std::string>& args);
};

// Every subcommand, in the order `zelmora-cli help` lists them.
const std::vector<Command>& Commands();

}  // namespace zelmora::cli
