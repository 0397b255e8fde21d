#pragma once
// Runs a program of the build (by its file name in the bin folder) and captures its output.

#include <string>
#include <vector>

namespace zelmora::test {

struct CommandResult {
    int status = -1;  // exit status
    std::string out, err;
};

// args are passed without a shell; input is fed to standard input.
CommandResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = "");

}  // namespace zelmora::test
