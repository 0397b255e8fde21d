/*
 * Turns --format into an OutputFormat, tsv when the option is absent, refusing any other word.
 */
#include "cli/json_output.h"

namespace zelmora::cli {

OutputFormat OutputFormatOption(const Args& args) {
    std::string format = args.Value("format", "tsv");
    if (format == "tsv") return OutputFormat::Tsv;
    if (format == "json") return OutputFormat::Json;
    throw UsageError("--format takes tsv or json, not '" + format + "'");
}

}  // namespace zelmora::cli
