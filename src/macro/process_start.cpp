/*
 * Starts external programs for Exec and Shell. Texts are converted from CP932 to UTF-8, the
 * command line is split here into an argument vector, and posix_spawnp runs the program with no
 * shell in between. A child nobody waits for is reaped by a detached thread; Exec can instead wait
 * and turn the wait status into a number.
 */
#include "macro/process_start.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "text/encoding.h"

extern char** environ;

namespace zelmora::macro {

namespace {

std::string ToSystem(const std::string& sjis) {
    return text::SjisToUtf8(sjis, text::Unmappable::Substitute);
}

// Reaps a child that nobody waits for, so it does not stay a zombie.
void ReapLater(pid_t pid) {
    // The thread blocks in waitpid until the child ends, and retries only when a signal interrupts
    // the wait.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

std::optional<pid_t> Spawn(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // argv[0] is the program text itself. The pointers stay valid while program and args are
    // alive, which covers the spawn call.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH only when program holds no slash. Any non-zero result counts as
    // not started.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    return pid;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::vector<std::string>> SplitCommandLine(const std::string& s) {
    std::vector<std::string> args;
    std::string cur;
    bool inArg = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inArg) args.push_back(cur), cur.clear(), inArg = false;
            continue;
        }
        // Set before any quote is read, so an empty pair such as '' still yields one empty
        // argument.
        inArg = true;
        if (c == '\'') {
            size_t j = s.find('\'', i + 1);
            if (j == std::string::npos) return std::nullopt;
            cur.append(s, i + 1, j - i - 1);
            i = j;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i >= s.size()) return std::nullopt;
                if (s[i] == '"') break;
                // Inside double quotes only the listed characters lose their backslash, and a
                // backslash-newline pair vanishes. Any other backslash is kept, so "a\b" gives
                // a\b.
                if (s[i] == '\\' && i + 1 < s.size() &&
                    std::string_view("\"\\$`\n").find(s[i + 1]) != std::string_view::npos) {
                    if (s[i + 1] != '\n') cur += s[i + 1];
                    ++i;
                } else {
                    cur += s[i];
                }
            }
        } else if (c == '\\') {
            if (i + 1 < s.size()) cur += s[++i];
        } else {
            cur += c;
        }
    }
    if (inArg) args.push_back(cur);
    return args;
}

int64_t ExecProgram(const std::string& path, const std::string& cmdLine, bool wait) {
    // Converted before splitting: a CP932 trail byte can be 0x5C, the backslash, while no
    // byte of a UTF-8 character is a quote or a backslash.
    auto args = SplitCommandLine(ToSystem(cmdLine));
    // An empty path or an unclosed quote gives 0, the same as a failed start.
    if (!args || path.empty()) return 0;
    auto pid = Spawn(ToSystem(path), *args);
    if (!pid) return 0;
    if (!wait) {
        ReapLater(*pid);
        return -1;
    }
    int status = 0;
    while (waitpid(*pid, &status, 0) < 0) {
        if (errno != EINTR) return 0;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child killed by signal 9 yields 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 0;
}

int64_t ShellOpen(const std::string& path, const std::string& cmdLine) {
    std::string target = ToSystem(path);
    auto args = SplitCommandLine(ToSystem(cmdLine));
    if (!args) return 0;
    // Any target containing "://" is treated as a URL and is not checked with stat.
    bool url = target.find("://") != std::string::npos;
    struct stat st;
    if (!url && stat(target.c_str(), &st) != 0) return 2;  // ERROR_FILE_NOT_FOUND
    std::optional<pid_t> pid;
    if (!url && IsExecutableFile(target))
        pid = Spawn(target.find('/') == std::string::npos ? "./" + target : target, *args);
    else
        pid = Spawn("xdg-open", {target});
    if (!pid) return 31;  // SE_ERR_NOASSOC
    ReapLater(*pid);
    // 42 only tells that a process started; what the child or xdg-open does afterwards is not
    // waited for.
    return 42;
}

}  // namespace zelmora::macro
