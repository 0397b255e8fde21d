#include "cli/command.h"

namespace zelmora::cli {

// Each subcommand lives in its own cmd_<name>.cpp.
int RunBuild(const std::vector<std::string>& args);
int RunCode(const std::vector<std::string>& args);
int RunPrefectures(const std::vector<std::string>& args);
int RunCities(const std::vector<std::string>& args);
int RunList(const std::vector<std::string>& args);
int RunSearch(const std::vector<std::string>& args);
int RunSplit(const std::vector<std::string>& args);
int RunRewrite(const std::vector<std::string>& args);
int RunNotation(const std::vector<std::string>& args);
int RunMacro(const std::vector<std::string>& args);
int RunAddress(const std::vector<std::string>& args);
int RunConvert(const std::vector<std::string>& args);
int RunUpdate(const std::vector<std::string>& args);

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"build", "build a dictionary from KEN_ALL.CSV / JIGYOSYO.CSV (or their zip files)",
         RunBuild},
        {"code", "list the entries whose postal code begins with PREFIX", RunCode},
        {"prefectures", "list the prefectures of the dictionary", RunPrefectures},
        {"cities", "list the cities of PREFECTURE with their readings", RunCities},
        {"list", "list every entry of PREFECTURE CITY", RunList},
        {"search", "find entries by --pref, --city, --town, --name fragments (--reading)",
         RunSearch},
        {"split", "split ADDRESS into prefecture, city and remainder", RunSplit},
        {"rewrite", "show --city TEXT or --town TEXT after the user's rewrite rules", RunRewrite},
        {"notation", "show a town-area expression after the repeat notations", RunNotation},
        {"macro", "run a macro program FILE once (--define SYM, --encoding utf-8)", RunMacro},
        {"address", "postal code of whole written ADDRESS (--code, --codes, --general, --business)",
         RunAddress},
        {"convert", "run a line macro (--macro NAME | --macro-file PATH) over IN into OUT",
         RunConvert},
        {"update",
         "download the published files and rebuild both dictionaries (--general, --business)",
         RunUpdate},
    };
    return commands;
}

}  // namespace zelmora::cli
