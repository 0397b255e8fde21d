// zelmora-cli address [--general|--business] [--code|--codes] [--explain] [--dir DIR]
//                     [--encoding utf-8|cp932] [ADDRESS...]
// The postal code of whole written addresses; without ADDRESS they are read from standard
// input, one per line, so that a whole list converts in one call.

#include <cstdio>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "address/address_parts.h"
#include "address/default_rules.h"
#include "address/whole_address_search.h"
#include "cli/args.h"
#include "dictionary/session.h"
#include "settings/settings_error.h"
#include "text/encoding.h"
#include "text/sjis.h"
#include "text/tstr.h"

namespace zelmora::cli {

using namespace dictionary;

namespace {

enum class Output { Rows, Code, Codes };

address::DictionarySelection Selection(const Args& args, const Session& session) {
    if (args.Has("general") && args.Has("business"))
        throw UsageError("--general and --business exclude each other; give neither for both");
    if (args.Has("business")) {
        if (!session.businessPresent)
            throw UsageError("no business dictionary (AddressJ.DAT) in " + session.folder +
                             ": build one first with zelmora-cli build JIGYOSYO.CSV");
        return address::DictionarySelection::Business;
    }
    if (args.Has("general") || !session.businessPresent)
        return address::DictionarySelection::General;
    return address::DictionarySelection::Both;
}

// The codes of the rows (field 2), blank ones left out.
std::vector<std::string> Codes(const std::vector<std::string>& rows) {
    std::vector<std::string> codes;
    for (const auto& row : rows) codes.push_back(text::TrimBlanks(text::GetField(row, "\t", 2)));
    return codes;
}

// Under the answer, one line per row: "#", the code and what made the row match.
std::string Explanation(const std::vector<address::ExplainedRow>& rows) {
    std::string out;
    for (const auto& r : rows)
        out += "#\t" + text::TrimBlanks(text::GetField(r.row, "\t", 2)) + "\t" + r.why + "\n";
    return out;
}

std::string Format(const std::vector<std::string>& rows, Output output) {
    if (output == Output::Rows) {
        std::string out;
        for (const auto& row : rows) out += row + "\n";
        return out;
    }
    std::vector<std::string> codes = Codes(rows);
    if (output == Output::Code) {
        if (codes.size() == 1) return codes[0] + "\n";
        return codes.empty() ? "\n" : "*\n";
    }
    std::string line;
    std::set<std::string> seen;
    for (const auto& code : codes)
        if (!code.empty() && seen.insert(code).second) line += (line.empty() ? "" : " ") + code;
    return line + "\n";
}

std::string Answer(Session& session, const std::string& input,
                   address::DictionarySelection selection, Output output, bool explain) {
    address::AddressHead head = address::SplitAddressHead(session, input);
    if (!explain)
        return Format(address::WholeAddressRows(session, head.prefecture, head.city, head.remainder,
                                                selection),
                      output);
    auto explained = address::ExplainedWholeAddressRows(session, head.prefecture, head.city,
                                                        head.remainder, selection);
    std::vector<std::string> rows;
    for (auto& r : explained) {
        rows.push_back(r.row);
        if (head.wardLeftOut) r.why += "; city written without a known ward: every ward searched";
    }
    return Format(rows, output) + Explanation(explained);
}

// Rule files that are missing are installed before the session reads them; a folder that
// cannot take them still answers, with the lists it has.
void InstallRules(const std::string& folder) {
    try {
        address::InstallDefaultRuleFiles(folder);
    } catch (const settings::SettingsError& e) {
        std::string message = text::SjisToUtf8(e.what());
        std::fprintf(stderr, "zelmora-cli address: default rule files not installed: %s\n",
                     message.c_str());
    }
}

}  // namespace

int RunAddress(const std::vector<std::string>& argv) {
    Args args(argv, {"dir", "encoding"}, {"general", "business", "code", "codes", "explain"});
    if (args.Has("code") && args.Has("codes")) throw UsageError("give --code or --codes, not both");
    Output output = args.Has("code")    ? Output::Code
                    : args.Has("codes") ? Output::Codes
                                        : Output::Rows;
    TextCodec codec(args);
    Session session;
    session.folder = DictionaryFolderOption(args);
    LoadDictionarySession(session);
    if (!session.generalPresent)
        throw UsageError("no general dictionary (Address.DAT) in " + session.folder +
                         ": build one first with zelmora-cli build KEN_ALL.CSV");
    InstallRules(session.folder);
    LoadDictionarySession(session);
    session.businessEnabled = session.businessPresent;
    address::DictionarySelection selection = Selection(args, session);
    auto answer = [&](std::string line) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string out =
            codec.Out(Answer(session, codec.In(line), selection, output, args.Has("explain")));
        std::fwrite(out.data(), 1, out.size(), stdout);
    };
    if (args.Positional().empty()) {
        for (std::string line; std::getline(std::cin, line);) answer(line);
    } else {
        for (const auto& address : args.Positional()) answer(address);
    }
    return 0;
}

}  // namespace zelmora::cli
