// zelmora-cli address: the postal code of whole written addresses; without ADDRESS they are
// read from standard input, one per line, so that a whole list converts in one call.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "address/address_json.h"
#include "address/prepared_towns.h"
#include "address/whole_address_search.h"
#include "cli/args.h"
#include "cli/heap_pages.h"
#include "cli/job_threads.h"
#include "cli/json_output.h"
#include "cli/standard_output.h"
#include "dictionary/session.h"
#include "settings/rule_files.h"
#include "settings/settings_error.h"
#include "text/encoding.h"
#include "text/fields.h"
#include "text/sjis.h"

namespace zelmora::cli {

const Usage& AddressUsage() {
    static const Usage usage = {Words("[ADDRESS...]"),
                                OneOf({{"general", ""}, {"business", ""}}),
                                OneOf({{"code", ""}, {"codes", ""}}),
                                Flag("explain"),
                                Valued("jobs", "N"),
                                Valued("dir", "DIR"),
                                Valued("encoding", "ENC"),
                                Valued("output-encoding", "ENC"),
                                Valued("format", "tsv|json")};
    return usage;
}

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

std::string JsonAnswer(const std::string& input, const std::vector<std::string>& rows,
                       const std::vector<address::ExplainedRow>* explained) {
    return address::WholeAddressJson(input, rows, explained) + "\n";
}

std::string Answer(Session& session, const settings::RuleSet& rules, const std::string& input,
                   address::DictionarySelection selection, Output output, bool explain, bool json) {
    auto explained = address::FindWholeAddress(session, rules, input, selection);
    if (!explain && json) return JsonAnswer(input, address::RowsOf(std::move(explained)), nullptr);
    if (!explain) return Format(address::RowsOf(std::move(explained)), output);
    std::vector<std::string> rows;
    for (const auto& r : explained) rows.push_back(r.row);
    if (json) return JsonAnswer(input, rows, &explained);
    return Format(rows, output) + Explanation(explained);
}

// Rule files that are missing are installed before they are read; a folder that
// cannot take them still answers, with the lists it has.
void InstallRules(const std::string& folder) {
    try {
        settings::InstallDefaultRuleFiles(folder);
    } catch (const settings::SettingsError& e) {
        std::string message = text::SjisToUtf8(e.what());
        std::fprintf(stderr, "zelmora-cli address: default rule files not installed: %s\n",
                     message.c_str());
    }
}

// --jobs N: a positive number; the number of cores when not given.
unsigned Jobs(const Args& args) {
    if (!args.Has("jobs")) return std::max(1u, std::thread::hardware_concurrency());
    std::string text = args.Value("jobs");
    unsigned n = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || n > 1000) throw UsageError("--jobs takes a number of 1 or more");
        n = n * 10 + (c - '0');
    }
    if (text.empty() || n == 0 || n > 1024) throw UsageError("--jobs takes a number of 1 or more");
    return n;
}

// The addresses of a list in blocks: each block is answered by all jobs at once and
// written in input order. A job keeps its own session (its own file mappings) and thread
// for the whole run; the rules and the prepared towns, only read, are shared.
class Answerer {
  public:
    Answerer(const Args& args, TextCodec& codec, Session& first, const settings::RuleSet& rules,
             unsigned jobs, address::DictionarySelection selection, Output output)
        : codec_(codec),
          rules_(rules),
          selection_(selection),
          output_(output),
          explain_(args.Has("explain")),
          json_(OutputFormatOption(args) == OutputFormat::Json),
          threads_(jobs) {
        sessions_.push_back(&first);
        for (unsigned i = 1; i < jobs; ++i) {
            auto s = std::make_unique<Session>();
            s->folder = first.folder;
            LoadDictionarySession(*s);
            s->businessEnabled = first.businessEnabled;
            address::SharePreparedTowns(first, *s);
            sessions_.push_back(s.get());
            owned_.push_back(std::move(s));
        }
    }

    // Answers lines (CP932) and writes the answers in order; an error is raised after the
    // answers before it are written.
    void Block(std::vector<std::string>& lines) {
        std::vector<std::string> out(lines.size());
        std::vector<std::exception_ptr> errors(lines.size());
        // Each job takes a run of lines at a time: the answers of neighbouring lines share
        // memory, which two jobs writing by turns would pass back and forth.
        constexpr size_t kRun = 16;
        std::atomic<size_t> next{0};
        std::function<void(unsigned)> work = [&](unsigned job) {
            Session& session = *sessions_[job];
            for (size_t from; (from = next.fetch_add(kRun)) < lines.size();) {
                for (size_t i = from; i < std::min(from + kRun, lines.size()); ++i) {
                    try {
                        std::string answer =
                            Answer(session, rules_, lines[i], selection_, output_, explain_, json_);
                        out[i] = json_ ? answer : codec_.Out(answer);
                    } catch (...) {
                        errors[i] = std::current_exception();
                    }
                }
            }
        };
        unsigned jobs =
            static_cast<unsigned>(std::min<size_t>(sessions_.size(), (lines.size() + 63) / 64));
        threads_.Run(jobs, work);
        std::string buffer;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (errors[i]) {
                Write(buffer);
                std::rethrow_exception(errors[i]);
            }
            buffer += out[i];
        }
        Write(buffer);
    }

  private:
    void Write(const std::string& buffer) {
        if (json_)
            WriteOut(buffer);
        else
            codec_.Write(buffer);
    }

    TextCodec& codec_;
    const settings::RuleSet& rules_;
    address::DictionarySelection selection_;
    Output output_;
    bool explain_;
    bool json_;  // JSON is UTF-8 whatever --encoding says
    std::vector<Session*> sessions_;
    std::vector<std::unique_ptr<Session>> owned_;
    JobThreads threads_;
};

}  // namespace

int RunAddress(const std::vector<std::string>& argv) {
    Args args(argv, AddressUsage());
    if (args.Has("code") && args.Has("codes")) throw UsageError("give --code or --codes, not both");
    Output output = args.Has("code")    ? Output::Code
                    : args.Has("codes") ? Output::Codes
                                        : Output::Rows;
    unsigned jobs = Jobs(args);
    Session session;
    session.folder = DictionaryFolderOption(args);
    LoadDictionarySession(session);
    if (!session.generalPresent)
        throw UsageError("no general dictionary (Address.DAT) in " + session.folder +
                         ": build one first with zelmora-cli build KEN_ALL.CSV");
    InstallRules(session.folder);
    settings::RuleSet rules = settings::LoadRuleSet(session.folder);
    session.businessEnabled = session.businessPresent;
    address::DictionarySelection selection = Selection(args, session);
    TextCodec codec(args, "address");
    // The prepared towns of a long list: about 70 MiB when every city is met.
    if (args.Positional().empty()) ReserveHeapInHugePages(256u << 20);
    Answerer answerer(args, codec, session, rules, jobs, selection, output);
    std::vector<std::string> block;
    if (!args.Positional().empty()) {
        codec.FromArguments(args.Positional());
        for (const auto& a : args.Positional()) block.push_back(codec.In(a));
        answerer.Block(block);
        return 0;
    }
    // Blocks small enough to show progress through a pipe, large enough to share out.
    const size_t blockSize = jobs == 1 ? 256 : 4096;
    // A program that writes an address and waits for its answer gets it: the lines read are
    // answered before more input is waited for.
    codec.beforeWait = [&] {
        if (block.empty()) return;
        std::vector<std::string> now = std::move(block);
        block.clear();
        answerer.Block(now);
    };
    std::string line;
    for (;;) {
        bool more;
        try {
            more = codec.ReadLine(line);
        } catch (...) {
            // The lines before the one that cannot be read are answered first.
            answerer.Block(block);
            throw;
        }
        if (!more) break;
        block.push_back(std::move(line));
        if (block.size() == blockSize) {
            answerer.Block(block);
            block.clear();
        }
    }
    if (!block.empty()) answerer.Block(block);
    return 0;
}

}  // namespace zelmora::cli
