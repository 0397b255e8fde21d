#include "cli/dictionary_option.h"

#include <cstdio>

namespace zelmora::cli {

dictionary::Session LoadCliSession(const Args& args) {
    dictionary::Session session;
    session.folder = DictionaryFolderOption(args);
    dictionary::LoadDictionarySession(session);
    if (!session.generalPresent)
        throw UsageError("no general dictionary (Address.DAT) in " + session.folder +
                         ": build one first with zelmora-cli build KEN_ALL.CSV");
    session.businessEnabled = session.businessPresent;
    return session;
}

void PrintLine(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace zelmora::cli
