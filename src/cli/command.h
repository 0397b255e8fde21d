#pragma once
// One subcommand of zelmora-cli: a name, a one-line summary, a Run function and its
// arguments as `zelmora-cli help NAME` shows them (the man page is checked against it).

#include <string>
#include <vector>

namespace zelmora::cli {

struct Command {
    const char* name;
    const char* summary;
    int (*run)(const std::vector<std::string>& args);
    const char* usage = "";
};

// Every subcommand, in the order `zelmora-cli help` lists them.
const std::vector<Command>& Commands();

}  // namespace zelmora::cli
