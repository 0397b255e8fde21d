/*
 * Helpers shared by the subcommands: opening the folder from --dir as a dictionary session or as
 * rule lists, each refusing a folder it cannot use, and writing a line to standard output.
 */
#include "cli/dictionary_option.h"

#include <sys/stat.h>

#include <cstdio>

#include "cli/standard_output.h"
#include "text/encoding.h"

namespace zelmora::cli {

dictionary::Session LoadCliSession(const Args& args) {
    dictionary::Session session;
    session.folder = DictionaryFolderOption(args);
    dictionary::LoadDictionarySession(session);
    if (!session.generalPresent)
        throw UsageError("no general dictionary (Address.DAT) in " + session.folder +
                         ": build one first with zelmora-cli build KEN_ALL.CSV");
    // The business dictionary is used whenever its file is present; nothing here turns it off.
    session.businessEnabled = session.businessPresent;
    return session;
}

settings::RuleSet LoadCliRules(const Args& args) {
    std::string folder = DictionaryFolderOption(args);
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw UsageError("no folder " + text::Utf8ToSjis(folder, text::Unmappable::Substitute));
    return settings::LoadRuleSet(folder);
}

void PrintLine(const std::string& text) {
    WriteOut(text);
    WriteOut("\n");
}

}  // namespace zelmora::cli
