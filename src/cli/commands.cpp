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
int RunSample(const std::vector<std::string>& args);
int RunAsk(const std::vector<std::string>& args);
int RunServe(const std::vector<std::string>& args);

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"build", "build a dictionary from KEN_ALL.CSV / JIGYOSYO.CSV (or their zip files)",
         RunBuild, "FILE [--dir DIR] [--general|--business] [--force]"},
        {"code", "list the entries whose postal code begins with PREFIX", RunCode,
         "[PREFIX...] [--dir DIR] [--encoding ENC] [--output-encoding ENC] [--format tsv|json]"},
        {"prefectures", "list the prefectures of the dictionary", RunPrefectures,
         "[--dir DIR] [--encoding ENC] [--output-encoding ENC] [--format tsv|json]"},
        {"cities", "list the cities of PREFECTURE with their readings", RunCities,
         "PREFECTURE [--dir DIR] [--encoding ENC] [--output-encoding ENC] [--format tsv|json]"},
        {"list", "list every entry of PREFECTURE CITY", RunList,
         "PREFECTURE CITY [--dir DIR] [--encoding ENC] [--output-encoding ENC] [--format "
         "tsv|json]"},
        {"search", "find entries by --pref, --city, --town, --name fragments (--reading)",
         RunSearch,
         "[--pref P] [--city C] [--town T] [--name N] [--reading] [--general|--business] [--dir "
         "DIR] [--encoding ENC] [--output-encoding ENC] [--format tsv|json]"},
        {"split", "split ADDRESS into prefecture, city and remainder", RunSplit,
         "[ADDRESS...] [--dir DIR] [--encoding ENC] [--output-encoding ENC] [--format tsv|json]"},
        {"rewrite", "show --city TEXT or --town TEXT after the user's rewrite rules", RunRewrite,
         "--city TEXT|--town TEXT [--dir DIR] [--encoding ENC] [--output-encoding ENC]"},
        {"notation", "show a town-area expression after the repeat notations", RunNotation,
         "[TEXT...] [--dir DIR] [--encoding ENC] [--output-encoding ENC]"},
        {"macro", "run a macro program FILE once (--define SYM, --encoding utf-8)", RunMacro,
         "FILE [--define SYM]... [--line TEXT] [--encoding cp932|utf-8]"},
        {"address",
         "postal code of whole written ADDRESS (--code, --codes, --explain, --jobs, --general, "
         "--business)",
         RunAddress,
         "[ADDRESS...] [--general|--business] [--code|--codes] [--explain] [--jobs N] [--dir DIR] "
         "[--encoding ENC] [--output-encoding ENC] [--format tsv|json]"},
        {"convert", "run a line macro (--macro NAME | --macro-file PATH) over IN into OUT",
         RunConvert,
         "--macro NAME|--macro-file PATH [IN [OUT]] [--dir DIR] [--encoding ENC] "
         "[--output-encoding "
         "ENC]"},
        {"update",
         "download the published files and rebuild both dictionaries (--general, --business)",
         RunUpdate,
         "[--general] [--business] [--dir DIR] [--url-general URL] [--url-business URL] "
         "[--connect-timeout SECONDS] [--timeout SECONDS] [--force]"},
        {"sample",
         "build the sample dictionaries (a few entries, to try the program before the real data)",
         RunSample, "[--dir DIR]"},
        {"ask",
         "ask the running window for the address of CODE (exit 0 one, 1 none, 2 several, 3 no "
         "answer)",
         RunAsk,
         "CODE [--layout TOKENS] [--channel socket|registry] [--timeout SECONDS] [--socket PATH] "
         "[--encoding ENC] [--output-encoding ENC]"},
        {"serve",
         "answer HTTP requests from the dictionaries (/v1/code, /v1/address, /v1/search, "
         "/v1/copy)",
         RunServe, "[--listen HOST:PORT] [--dir DIR] [--allow-origin ORIGIN]"},
    };
    return commands;
}

}  // namespace zelmora::cli
