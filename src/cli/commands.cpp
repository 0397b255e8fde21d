/*
 * Gathers every subcommand into the one table that main looks names up in and that help prints.
 * Each entry pairs a name and a summary with a run function and a usage function, both declared
 * here and defined in their own files. The table's order is the order help lists the commands, and
 * lookup takes the first entry whose name matches, so a repeated name would never be reached.
 */
#include "cli/command.h"

namespace zelmora::cli {

// Each subcommand lives in its own cmd_<name>.cpp, beside the usage table it parses by.
int RunBuild(const std::vector<std::string>& args);
// The usage functions are stored, not called: each table is built only when help or the command
// itself first asks for it.
const Usage& BuildUsage();
int RunCode(const std::vector<std::string>& args);
const Usage& CodeUsage();
int RunPrefectures(const std::vector<std::string>& args);
const Usage& PrefecturesUsage();
int RunCities(const std::vector<std::string>& args);
const Usage& CitiesUsage();
int RunList(const std::vector<std::string>& args);
const Usage& ListUsage();
int RunSearch(const std::vector<std::string>& args);
const Usage& SearchUsage();
int RunSplit(const std::vector<std::string>& args);
const Usage& SplitUsage();
int RunRewrite(const std::vector<std::string>& args);
const Usage& RewriteUsage();
int RunNotation(const std::vector<std::string>& args);
const Usage& NotationUsage();
int RunMacro(const std::vector<std::string>& args);
const Usage& MacroUsage();
int RunAddress(const std::vector<std::string>& args);
const Usage& AddressUsage();
int RunConvert(const std::vector<std::string>& args);
const Usage& ConvertUsage();
int RunUpdate(const std::vector<std::string>& args);
const Usage& UpdateUsage();
int RunSample(const std::vector<std::string>& args);
const Usage& SampleUsage();
int RunAsk(const std::vector<std::string>& args);
const Usage& AskUsage();
int RunServe(const std::vector<std::string>& args);
const Usage& ServeUsage();

// The vector is built once, on the first call, and returned by reference, so the Command pointers
// main keeps into it stay valid for the whole run.
const std::vector<Command>& Commands() {
    // Summaries are printed after the name, padded to eleven columns, in the command list; a long
    // summary is kept on one line there.
    static const std::vector<Command> commands = {
        {"build", "build a dictionary from KEN_ALL.CSV / JIGYOSYO.CSV (or their zip files)",
         RunBuild, BuildUsage},
        {"code", "list the entries whose postal code begins with PREFIX", RunCode, CodeUsage},
        {"prefectures", "list the prefectures of the dictionary", RunPrefectures, PrefecturesUsage},
        {"cities", "list the cities of PREFECTURE with their readings", RunCities, CitiesUsage},
        {"list", "list every entry of PREFECTURE CITY", RunList, ListUsage},
        {"search", "find entries by --pref, --city, --town, --name fragments (--reading)",
         RunSearch, SearchUsage},
        {"split", "split ADDRESS into prefecture, city and remainder", RunSplit, SplitUsage},
        {"rewrite", "show --city TEXT or --town TEXT after the user's rewrite rules", RunRewrite,
         RewriteUsage},
        {"notation", "show a town-area expression after the repeat notations", RunNotation,
         NotationUsage},
        {"macro", "run a macro program FILE once (--define SYM, --encoding utf-8)", RunMacro,
         MacroUsage},
        {"address",
         "postal code of whole written ADDRESS (--code, --codes, --explain, --jobs, --general, "
         "--business)",
         RunAddress, AddressUsage},
        {"convert", "run a line macro (--macro NAME | --macro-file PATH) over IN into OUT",
         RunConvert, ConvertUsage},
        {"update",
         "download the published files and rebuild both dictionaries (--general, --business)",
         RunUpdate, UpdateUsage},
        {"sample",
         "build the sample dictionaries (a few entries, to try the program before the real data)",
         RunSample, SampleUsage},
        {"ask",
         "ask the running window for the address of CODE (exit 0 one, 1 none, 2 several, 3 no "
         "answer)",
         RunAsk, AskUsage},
        {"serve",
         "answer HTTP requests from the dictionaries (/v1/code, /v1/address, /v1/search, "
         "/v1/copy)",
         RunServe, ServeUsage},
    };
    return commands;
}

}  // namespace zelmora::cli
