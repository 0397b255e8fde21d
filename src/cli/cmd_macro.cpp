// zelmora-cli macro: runs a macro program once with the console host, for trying programs
// out. Message and input boxes talk to the terminal; Ctrl+C stops a program that does not
// end. Errors are printed as "FILE:LINE: line text: message".

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/macro_source.h"
#include "macro/poor_pascal.h"
#include "macro/tokenizer.h"
#include "text/encoding.h"
#include "text/sjis.h"

namespace zelmora::cli {

const Usage& MacroUsage() {
    static const Usage usage = {Words("FILE"), Repeated(Valued("define", "SYM")),
                                Valued("line", "TEXT"), Valued("encoding", "cp932|utf-8")};
    return usage;
}

namespace {

macro::TPoorPascal* running = nullptr;

extern "C" void StopOnInterrupt(int) {
    if (running) running->RequestStop();
}

std::string Utf8(const std::string& sjis) {
    return text::SjisToUtf8(sjis, text::Unmappable::Substitute);
}

// The file's lines as CP932; --encoding says whether the file is CP932 or UTF-8.
std::vector<std::string> SourceLines(const std::string& path, const std::string& encoding) {
    bool utf8 = encoding == "utf-8" || encoding == "utf8";
    if (!utf8 && encoding != "cp932" && encoding != "sjis")
        throw UsageError("--encoding takes cp932 or utf-8, not " + encoding);
    return MacroSourceLines(path, utf8);
}

void PauseAtTerminal(macro::TPoorPascal& pp) {
    std::fprintf(stderr, "%s", "一時停止中です。Enter キーで再開します（Ctrl+C で中止）\n");
    std::string ignored;
    std::getline(std::cin, ignored);
    pp.Resume();
}

void PrintError(const std::string& path, const std::vector<std::string>& lines,
                const macro::MacroError& e) {
    std::string message = Utf8(e.what());
    if (e.Line() > 0 && static_cast<size_t>(e.Line()) <= lines.size()) {
        std::fprintf(stderr, "%s:%d: %s: %s\n", path.c_str(), e.Line(),
                     Utf8(text::TrimBlanks(lines[static_cast<size_t>(e.Line() - 1)])).c_str(),
                     message.c_str());
    } else {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), message.c_str());
    }
}

// Command-line words are UTF-8; the interpreter's texts are CP932.
std::string FromTerminal(const std::string& utf8) {
    try {
        return text::Utf8ToSjis(utf8);
    } catch (const text::EncodingError&) {
        throw UsageError("'" + utf8 + "' holds a character that CP932 cannot hold");
    }
}

}  // namespace

int RunMacro(const std::vector<std::string>& argv) {
    Args args(argv, MacroUsage());
    if (args.Positional().size() != 1)
        throw UsageError(
            "give one macro FILE ([--define SYM]... [--encoding cp932|utf-8] [--line TEXT])");
    const std::string path = args.Positional()[0];
    macro::TPoorPascal pp;
    pp.Source = SourceLines(path, args.Value("encoding", "cp932"));
    for (const auto& d : args.Values("define")) pp.Define.push_back(FromTerminal(d));
    bool withLine = args.Has("line");
    if (withLine) pp.DeclareStrVar("Line", FromTerminal(args.Value("line")), false);
    pp.PauseProc = [&pp] { PauseAtTerminal(pp); };

    running = &pp;
    auto previous = std::signal(SIGINT, StopOnInterrupt);
    int rc = 0;
    try {
        pp.Execute();
        if (withLine) std::printf("%s\n", Utf8(pp.GetStrVar("Line")).c_str());
    } catch (const macro::MacroError& e) {
        PrintError(path, pp.Source, e);
        rc = 1;
    }
    std::signal(SIGINT, previous);
    running = nullptr;
    return rc;
}

}  // namespace zelmora::cli
