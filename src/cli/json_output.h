#pragma once
// Output for scripts: `--format json` prints one JSON object per line, UTF-8, with named
// fields (dictionary/row_json.h writes them).

#include "cli/args.h"
#include "dictionary/row_json.h"

namespace zelmora::cli {

// --format tsv (the default) or json; anything else is a UsageError.
enum class OutputFormat { Tsv, Json };
OutputFormat OutputFormatOption(const Args& args);

using dictionary::EntryJson;
using dictionary::JsonArray;
using dictionary::JsonObject;
using dictionary::JsonString;
using dictionary::ResultRowJson;

}  // namespace zelmora::cli
