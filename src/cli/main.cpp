// zelmora-cli: the command-line face of the core library.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/command.h"
#include "text/encoding.h"

using zelmora::cli::Commands;

namespace {

int Usage(FILE* out) {
    std::fprintf(out, "usage: zelmora-cli COMMAND [ARGS...]\n\ncommands:\n");
    for (const auto& c : Commands()) std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
    return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage(stderr);
    std::string name = argv[1];
    if (name == "help" || name == "--help" || name == "-h") return Usage(stdout);
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const auto& c : Commands()) {
        if (name != c.name) continue;
        try {
            return c.run(args);
        } catch (const std::exception& e) {
            // Messages carry the system's CP932 text.
            std::string message = zelmora::text::SjisToUtf8(e.what());
            std::fprintf(stderr, "zelmora-cli %s: %s\n", c.name, message.c_str());
            return 1;
        }
    }
    std::fprintf(stderr, "zelmora-cli: unknown command '%s'\n", name.c_str());
    return Usage(stderr);
}
