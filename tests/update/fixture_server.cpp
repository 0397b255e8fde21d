/*
 * Runs fixture_server.py under python3 as a child process whose stdin is a pipe held open by this
 * object and whose stdout is read once for a line giving the port. Url and Running rely on that
 * port; when a pipe or the spawn fails, or no line arrives, the port stays 0 and Running is false.
 * The destructor closes the stdin pipe, then sends SIGTERM and waits for the child.
 */
#include "fixture_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace zelmora::test {

FixtureServer::FixtureServer(const std::string& root, const std::string& certificate,
                             const std::string& key)
    : tls_(!certificate.empty()) {
    int in[2], out[2];
    if (pipe(in) != 0) return;
    if (pipe(out) != 0) {
        close(in[0]), close(in[1]);
        return;
    }
    std::string script = std::string(ZELMORA_SOURCE_DIR) + "/tests/update/fixture_server.py";
    // Without a certificate the list ends after the root, so the key is not passed.
    const char* argv[] = {"python3",    script.c_str(),
                          root.c_str(), tls_ ? certificate.c_str() : nullptr,
                          key.c_str(),  nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    int spawned =
        posix_spawnp(&pid_, "python3", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's ends, so reading out[0] reaches end of file if the child exits
    // before printing.
    close(in[0]), close(out[1]);
    stdinFd_ = in[1];
    if (spawned != 0) {
        pid_ = -1;
        close(out[0]);
        return;
    }
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    port_ = line.empty() ? 0 : std::stoi(line);
}

FixtureServer::~FixtureServer() {
    if (stdinFd_ >= 0) close(stdinFd_);
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

std::string FixtureServer::Url(const std::string& path) const {
    return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + path;
}

}  // namespace zelmora::test
