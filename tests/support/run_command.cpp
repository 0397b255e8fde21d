/*
 * Starts programs from the build's bin folder through posix_spawn with no shell, sends their
 * standard input, output and error to files or a pipe, and reads the captured output back once the
 * child has exited. RunProgram does all of this in one call, with its files in a TempDir.
 * RunningProgram keeps the child and the write end of a standard-input pipe, so a test can feed
 * input, signal the child and then Wait. Its output files live in a mkdtemp folder, which the
 * destructor removes after killing any child still running.
 */
#include "support/run_command.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

// posix_spawn is handed this process's environment, so children inherit the test's variables.
extern char** environ;

namespace zelmora::test {

namespace {
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

CommandResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, const std::string& outputPath) {
    TempDir io;
    // Standard input comes from a file, so all input is written before the child starts and
    // neither side can block on it.
    io.Write("in", input);
    std::string path = std::string(ZELMORA_BIN_DIR) + "/" + program;
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, io.File("in").c_str(), O_RDONLY, 0);
    // With outputPath the output goes to the caller's file and result.out stays empty.
    const std::string out = outputPath.empty() ? io.File("out") : outputPath;
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, io.File("err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    CommandResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal reports 128 plus its number, for example SIGKILL (9) gives
        // 137; if the spawn fails, status keeps its default of -1.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (outputPath.empty()) result.out = Slurp(io.File("out"));
    result.err = Slurp(io.File("err"));
    return result;
}

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args) {
    // Each early return leaves pid_ at -1, so Started is false and Wait gives a default result.
    char pattern[] = "/tmp/zelmora-run-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    io_ = pattern;
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of spawned children; dup2 onto descriptor 0 gives the
    // child a copy without that flag as its standard input.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    input_ = pipeFds[1];
    std::string path = std::string(ZELMORA_BIN_DIR) + "/" + program;
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, (io_ + "/out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (io_ + "/err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    // The child then holds the only read end, so closing input_ gives it end of file.
    close(pipeFds[0]);
}

RunningProgram::~RunningProgram() {
    if (pid_ > 0) {
        // SIGKILL and waitpid reap a child still running, so none outlives the object.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    CloseInput();
    if (!io_.empty()) {
        unlink((io_ + "/out").c_str());
        unlink((io_ + "/err").c_str());
        rmdir(io_.c_str());
    }
}

void RunningProgram::Signal(int signal) const {
    if (pid_ > 0) kill(pid_, signal);
}

void RunningProgram::Feed(const std::string& bytes) const {
    // Loops because write may take fewer bytes than asked; it stops silently on an error or after
    // CloseInput.
    for (size_t done = 0; input_ >= 0 && done < bytes.size();) {
        ssize_t n = write(input_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void RunningProgram::CloseInput() {
    if (input_ >= 0) close(input_);
    // Set to -1 after closing so a second call, or the destructor after Wait, does not close the
    // number again.
    input_ = -1;
}

CommandResult RunningProgram::Wait() {
    CommandResult result;
    // The input is closed first so a program that reads to end of file can finish; waiting with it
    // open would hang.
    CloseInput();
    if (pid_ <= 0) return result;
    int status = 0;
    waitpid(pid_, &status, 0);
    // Cleared so the destructor neither signals nor waits for a process already reaped.
    pid_ = -1;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = Slurp(io_ + "/out");
    result.err = Slurp(io_ + "/err");
    return result;
}

}  // namespace zelmora::test
