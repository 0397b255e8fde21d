// zelmora-cli notation [TEXT...] [--dir DIR] [--encoding utf-8|cp932]
// Shows a town-area expression after the repeat notations of ZEDOROR3.CFG; without TEXT
// the expressions are read from standard input, one per line.

#include <sys/stat.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "address/repeat_notations.h"
#include "cli/args.h"
#include "dictionary/session.h"
#include "text/encoding.h"

namespace zelmora::cli {

namespace {

// Rules come from the folder's CFG files; a folder that is not there is worth saying.
void LoadRules(dictionary::Session& session) {
    struct stat st {};
    if (stat(session.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw UsageError("no folder " +
                         text::Utf8ToSjis(session.folder, text::Unmappable::Substitute));
    dictionary::LoadDictionarySession(session);
}

}  // namespace

int RunNotation(const std::vector<std::string>& argv) {
    Args args(argv, {"dir", "encoding"}, {});
    TextCodec codec(args);
    dictionary::Session session;
    session.folder = DictionaryFolderOption(args);
    LoadRules(session);
    auto print = [&](std::string text) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::string out = codec.Out(address::ApplyRepeatNotations(codec.In(text), session));
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), stdout);
    };
    if (args.Positional().empty()) {
        for (std::string line; std::getline(std::cin, line);) print(line);
    } else {
        for (const auto& text : args.Positional()) print(text);
    }
    return 0;
}

}  // namespace zelmora::cli
