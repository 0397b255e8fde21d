#pragma once
// Starting other programs for the built-ins Exec and Shell. Programs are started directly,
// never through a shell: the command line often carries data from the converted lines.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelmora::macro {

// Splits a command line into arguments like a POSIX shell does, without any expansion:
// blanks separate, '...' keeps everything, "..." keeps everything but \" \\ \$ \` \newline,
// a backslash outside quotes keeps the next character. Nothing for an unclosed quote.
std::optional<std::vector<std::string>> SplitCommandLine(const std::string& cmdLine);

// Exec: starts path (searched in PATH when it holds no "/") with the arguments of cmdLine.
// 0 when it cannot be started; with wait, its exit code (128 + signal when killed);
// otherwise -1 at once. Texts are CP932 and reach the system as UTF-8.
int64_t ExecProgram(const std::string& path, const std::string& cmdLine, bool wait);

// Shell "open": an executable file is started with the arguments of cmdLine, anything
// else (a document, a folder, a URL) goes to xdg-open. Above 32 when started; 2 when path
// does not exist, 31 when no program could open it, 0 for a command line that cannot be
// split.
int64_t ShellOpen(const std::string& path, const std::string& cmdLine);

}  // namespace zelmora::macro
