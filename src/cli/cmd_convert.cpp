// zelmora-cli convert: runs a line macro over every line of IN (or standard input) into OUT
// (or standard output), the way the batch conversion does. NAME is a file of the macro
// folder ("!NAME"); ".LMC" may be left out. IN and --macro-file are read in the encoding they
// are found in (--encoding forces one; macro-folder files are always CP932); OUT is written
// in the form of IN. OUT is replaced only when the run is over. Ctrl+C stops the run and
// keeps the lines converted so far.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/macro_source.h"
#include "files/program_folder.h"
#include "linemacro/default_macros.h"
#include "linemacro/ty_macro.h"
#include "macro/tokenizer.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/progress.h"
#include "settings/rule_files.h"
#include "settings/settings_error.h"
#include "settings/settings_storage.h"
#include "text/encoding.h"
#include "text/line_file.h"
#include "text/sjis.h"

namespace zelmora::cli {

const Usage& ConvertUsage() {
    static const Usage usage = {Required(OneOf({{"macro", "NAME"}, {"macro-file", "PATH"}})),
                                Words("[IN [OUT]]"), Valued("dir", "DIR"),
                                Valued("encoding", "ENC"), Valued("output-encoding", "ENC")};
    return usage;
}

using linemacro::ConversionResult;

namespace {

linemacro::TYMacro* running = nullptr;

// The runtime's boxes on the terminal: a CR of the system's texts starts a new line there
// instead of overwriting the line it ends.
class TerminalDialogs : public platform::ConsoleDialogs {
  public:
    platform::Answer MessageBox(const std::string& text, const std::string& caption,
                                platform::MessageStyle style) override {
        std::string shown = text;
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i] == '\r' && (i + 1 == shown.size() || shown[i + 1] != '\n'))
                shown[i] = '\n';
        return ConsoleDialogs::MessageBox(shown, caption, style);
    }
};

extern "C" void CancelOnInterrupt(int) {
    if (running) running->Cancel();
}

std::string Utf8(const std::string& sjis) {
    return text::SjisToUtf8(sjis, text::Unmappable::Substitute);
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return a == b;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The rule files the address search expects, installed beside a general dictionary.
void InstallRules(const std::string& folder) {
    if (!IsRegularFile(folder + "/Address.DAT")) return;
    try {
        settings::InstallDefaultRuleFiles(folder);
    } catch (const settings::SettingsError& e) {
        std::fprintf(stderr, "zelmora-cli convert: default rule files not installed: %s\n",
                     Utf8(e.what()).c_str());
    }
}

// The macro of --macro or --macro-file; false when the macro-folder file is missing (the
// runtime has said so).
bool ChooseMacro(const Args& args, linemacro::TYMacro& runtime) {
    if (args.Has("macro") == args.Has("macro-file"))
        throw UsageError("give --macro NAME or --macro-file PATH");
    if (args.Has("macro-file")) {
        runtime.SetMacroText(MacroSourceLines(args.Value("macro-file"), runtime.inputEncoding));
        return true;
    }
    std::string folder = settings::ResolveMacroFolder();
    linemacro::InstallDefaultMacros(folder);
    std::string name = args.Value("macro");
    if (linemacro::FindMacroFile(folder, name).empty() && name.find('.') == std::string::npos)
        name += ".LMC";
    return runtime.SelectMacro("!" + name);
}

void ReportFailure(const ConversionResult& r, const linemacro::TYMacro& runtime,
                   const std::string& input) {
    std::string where = "line " + std::to_string(r.errorLine) + " of " + input + ": ";
    if (r.writeFailed) where = "writing the output: ";
    if (r.readFailed) where.clear();  // the message names the input and the line
    std::fprintf(stderr, "zelmora-cli convert: %s%s\n", where.c_str(), Utf8(r.errorText).c_str());
    const auto& macroText = runtime.MacroText();
    if (r.macroLine > 0 && static_cast<size_t>(r.macroLine) <= macroText.size())
        std::fprintf(stderr, "  macro line %d: %s\n", r.macroLine,
                     Utf8(text::TrimBlanks(macroText[r.macroLine - 1])).c_str());
}

// One line on standard error for the quiet changes of a conversion.
void WarnQuietChanges(const ConversionResult& r) {
    std::string warning;
    if (r.nulLines > 0)
        warning = std::to_string(r.nulLines) +
                  " input line(s) held a NUL byte, the first at line " +
                  std::to_string(r.firstNulLine) + "; the macro saw each only up to it";
    if (r.substitutedLines > 0) {
        if (!warning.empty()) warning += "; ";
        warning += std::to_string(r.substitutedLines) +
                   " output line(s) held bytes that are not CP932, written as U+FFFD";
    }
    if (!warning.empty())
        std::fprintf(stderr, "zelmora-cli convert: warning: %s\n", warning.c_str());
}

int ExitStatus(const ConversionResult& r) {
    switch (r.outcome) {
        case ConversionResult::Outcome::Completed:
            return 0;
        case ConversionResult::Outcome::Cancelled:
            std::fprintf(stderr, "zelmora-cli convert: stopped after %lld lines; they are kept\n",
                         static_cast<long long>(r.lines));
            return 130;
        default:
            return 1;
    }
}

// Runs the conversion with Ctrl+C turned into the cancel button.
ConversionResult Run(linemacro::TYMacro& runtime, linemacro::LineSource& in, const std::string& out,
                     const text::TextForm& form) {
    running = &runtime;
    struct sigaction action {
    }, previous{};
    action.sa_handler = CancelOnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a read from a terminal ends at Ctrl+C
    sigaction(SIGINT, &action, &previous);
    ConversionResult r;
    if (out.empty() || out == "-") {
        linemacro::FdLineSink sink(STDOUT_FILENO, "standard output", form);
        r = runtime.Convert(in, sink);
        try {
            sink.Flush();
        } catch (const linemacro::LineWriteError& e) {
            r.outcome = ConversionResult::Outcome::Failed;
            r.writeFailed = true;
            r.errorText = e.what();
        }
    } else {
        r = runtime.ConvertToFile(in, out, form);
    }
    sigaction(SIGINT, &previous, nullptr);
    running = nullptr;
    return r;
}

}  // namespace

int RunConvert(const std::vector<std::string>& argv) {
    Args args(argv, ConvertUsage());
    const auto& files = args.Positional();
    if (files.size() > 2) throw UsageError("give at most IN and OUT");
    std::string input = files.empty() ? "-" : files[0];
    std::string output = files.size() < 2 ? "-" : files[1];
    if (input != "-" && !IsRegularFile(input)) throw UsageError(input + ": no such file");
    if (input != "-" && output != "-" && SameFile(input, output))
        throw UsageError("IN and OUT are the same file; write to another one");
    if (args.Has("dir")) files::SetProgramFolder(DictionaryFolderOption(args));

    InstallRules(files::ProgramFolder());
    dictionary::Session session;
    session.folder = files::ProgramFolder();
    platform::InMemoryClipboard clipboard;
    std::unique_ptr<platform::ProgressReporter> progress = platform::MakeConsoleProgress();
    TerminalDialogs dialogs;
    platform::ScopedDialogs dialogsScope(dialogs);
    linemacro::TYMacro runtime(session, clipboard, *progress);
    runtime.inputEncoding = EncodingOption(args, "encoding");
    runtime.outputEncoding = EncodingOption(args, "output-encoding");
    if (!ChooseMacro(args, runtime)) return 1;

    std::unique_ptr<linemacro::FdLineSource> in;
    if (input == "-")
        in = std::make_unique<linemacro::FdLineSource>(
            STDIN_FILENO, "standard input", runtime.inputEncoding, false, text::LineEnd::Lf);
    else
        in = linemacro::FdLineSource::Open(input, runtime.inputEncoding, text::LineEnd::Lf);
    if (in->Detected().ambiguous && !runtime.inputEncoding)
        std::fprintf(stderr,
                     "zelmora-cli convert: %s reads as UTF-8 and as CP932; taken as UTF-8 (give "
                     "--encoding cp932 for the other)\n",
                     input == "-" ? "standard input" : input.c_str());
    ConversionResult r = Run(runtime, *in, output, runtime.OutputForm(in->Detected().form));
    if (r.outcome == ConversionResult::Outcome::Failed ||
        r.outcome == ConversionResult::Outcome::NotStarted)
        ReportFailure(r, runtime, input == "-" ? "standard input" : input);
    WarnQuietChanges(r);
    return ExitStatus(r);
}

}  // namespace zelmora::cli
