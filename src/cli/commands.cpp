#include "cli/command.h"

namespace zelmora::cli {

// Each subcommand lives in its own cmd_<name>.cpp.
int RunBuild(const std::vector<std::string>& args);
int RunCode(const std::vector<std::string>& args);
int RunRewrite(const std::vector<std::string>& args);
int RunNotation(const std::vector<std::string>& args);
int RunMacro(const std::vector<std::string>& args);

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"build", "build a dictionary from KEN_ALL.CSV / JIGYOSYO.CSV (or their zip files)", RunBuild},
        {"code", "list the entries whose postal code begins with PREFIX", RunCode},
        {"rewrite", "show --city TEXT or --town TEXT after the user's rewrite rules", RunRewrite},
        {"notation", "show a town-area expression after the repeat notations", RunNotation},
        {"macro", "run a macro program FILE once (--define SYM, --encoding utf-8)", RunMacro},
    };
    return commands;
}

}  // namespace zelmora::cli
