#include "support/quiet_fork.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace zelmora::test {

namespace {

// True when every thread but the calling one waits in a call that holds no lock of ours:
// a poll, a futex (a condition or a lock whose holder is then not resting), a sleep.
bool OtherThreadsRest() {
    const std::string self = std::to_string(syscall(SYS_gettid));
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        if (task.path().filename() == self) continue;
        std::ifstream in(task.path() / "syscall");
        long number = -1;
        if (!(in >> number)) return false;  // "running"
        switch (number) {
            case SYS_poll:
            case SYS_ppoll:
            case SYS_epoll_wait:
            case SYS_epoll_pwait:
            case SYS_futex:
            case SYS_nanosleep:
            case SYS_clock_nanosleep:
            case SYS_wait4:
                break;
            default:
                return false;
        }
    }
    return !error;
}

}  // namespace

pid_t ForkWhenOtherThreadsRest() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!OtherThreadsRest() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return fork();
}

}  // namespace zelmora::test
