#pragma once
// The dictionary session of a subcommand: the folder from --dir (or the program folder),
// loaded, with the general dictionary required.

#include "cli/args.h"
#include "dictionary/session.h"
#include "settings/rule_files.h"

namespace zelmora::cli {

// Throws UsageError naming the folder when it holds no general dictionary.
dictionary::Session LoadCliSession(const Args& args);

// The rule lists of the folder from --dir (or the program folder), which only needs to
// exist (the rule files are optional); throws UsageError when the folder is not there.
settings::RuleSet LoadCliRules(const Args& args);

// Writes text (already converted for output) and a line end to standard output.
void PrintLine(const std::string& text);

}  // namespace zelmora::cli
