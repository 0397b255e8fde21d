// zelmora-cli: the command-line face of the core library.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/standard_output.h"
#include "cli/usage.h"
#include "text/encoding.h"
#include "text/leftovers.h"

#ifndef ZELMORA_VERSION
#define ZELMORA_VERSION "unknown"
#endif

using zelmora::cli::Command;
using zelmora::cli::Commands;

namespace {

// Prints the command list and the encoding notes to out; returns 0 when the list was asked for on
// standard output and 2 when it answers a bad invocation on standard error.
int Usage(FILE* out) {
    std::fprintf(out, "usage: zelmora-cli COMMAND [ARGS...]\n\ncommands:\n");
    for (const auto& c : Commands()) std::fprintf(out, "  %-11s %s\n", c.name, c.summary);
    std::fprintf(out,
                 "\nText is read in the form it comes in: UTF-8 (with or without a byte-order\n"
                 "mark), UTF-16 with a mark, or CP932, with LF or CR LF line ends; the answer is\n"
                 "written in the same form. Where UTF-8 and CP932 both read the input, UTF-8 is\n"
                 "taken and standard error says so. --encoding ENC forces the encoding of what\n"
                 "is read and written, --output-encoding ENC that of the answer alone (ENC:\n"
                 "utf-8, utf-8-bom, utf-16le, utf-16be, cp932).\n"
                 "\n`zelmora-cli help COMMAND` shows the arguments of one command;\n"
                 "`zelmora-cli --version` the version.\n");
    return out == stdout ? 0 : 2;
}

// Linear search of the table; returns a pointer into the static vector, or nullptr for an unknown
// name.
const Command* Find(const std::string& name) {
    for (const auto& c : Commands())
        if (name == c.name) return &c;
    return nullptr;
}

// An unknown name gives status 2, like the other bad invocations.
int CommandHelp(const std::string& name) {
    const Command* c = Find(name);
    if (c == nullptr) {
        std::fprintf(stderr, "zelmora-cli: unknown command '%s'\n", name.c_str());
        return 2;
    }
    std::printf("usage: zelmora-cli %s %s\n%s\n", c->name,
                zelmora::cli::UsageText(c->usage()).c_str(), c->summary);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A stop by the desktop, the terminal or Ctrl+C cancels: work files go, status non-zero.
    zelmora::text::RemoveLeftoversOnStoppingSignals();
    // With no command name the list goes to standard error and the status is 2.
    if (argc < 2) return Usage(stderr);
    std::string name = argv[1];
    if (name == "--version") {
        std::printf("zelmora-cli %s\n", ZELMORA_VERSION);
        return 0;
    }
    // help with a name prints that command's usage; bare help prints the full list to standard
    // output with status 0.
    if (name == "help" || name == "--help" || name == "-h")
        return argc > 2 ? CommandHelp(argv[2]) : Usage(stdout);
    // The program and command names are dropped, so each Run sees only its own arguments.
    std::vector<std::string> args(argv + 2, argv + argc);
    const Command* c = Find(name);
    if (c == nullptr) {
        std::fprintf(stderr, "zelmora-cli: unknown command '%s'\n", name.c_str());
        return Usage(stderr);
    }
    try {
        int status = c->run(args);
        // FinishOutput runs only after a normal return; a thrown error skips it, and only standard
        // output is flushed.
        zelmora::cli::FinishOutput();
        return status;
    } catch (const std::exception& e) {
        std::fflush(stdout);  // what was answered before the error
        // Messages carry the system's CP932 text.
        std::string message = zelmora::text::SjisToUtf8(e.what());
        std::fprintf(stderr, "zelmora-cli %s: %s\n", c->name, message.c_str());
        // Any exception, UsageError included, ends with status 1; main itself returns 2 only for a
        // missing or unknown command.
        return 1;
    }
}
