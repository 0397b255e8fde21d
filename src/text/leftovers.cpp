#include "text/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <vector>

namespace zelmora::text {

namespace {

constexpr int kSlots = 64;
constexpr size_t kPathMax = 4096;

// A slot is taken (1), being filled or emptied (2) or free (0); the handler reads only
// taken ones. The paths are static: a handler may not allocate.
std::atomic<int> states[kSlots];
char paths[kSlots][kPathMax];

// Threads between making a work file and registering it (see StoppingSignalsHeld).
std::atomic<int> holding{0};

void OnStoppingSignal(int signal) {
    // The handler may run in another thread than one making a work file; it waits for that
    // file to be registered (a second at most: a thread stuck there must not hang the stop).
    const timespec pause{0, 1000000};
    for (int i = 0; i < 1000 && holding.load() > 0; ++i) nanosleep(&pause, nullptr);
    RemoveRegisteredPaths();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

}  // namespace

RemovedOnSignal::RemovedOnSignal(const std::string& path) {
    if (path.size() >= kPathMax) return;
    for (int i = 0; i < kSlots; ++i) {
        int free = 0;
        if (!states[i].compare_exchange_strong(free, 2)) continue;
        std::memcpy(paths[i], path.c_str(), path.size() + 1);
        states[i].store(1);
        slot_ = i;
        return;
    }
}

RemovedOnSignal::~RemovedOnSignal() {
    Release();
}

void RemovedOnSignal::Release() {
    if (slot_ < 0) return;
    states[slot_].store(0);
    slot_ = -1;
}

StoppingSignalsHeld::StoppingSignalsHeld() {
    sigset_t stopping;
    sigemptyset(&stopping);
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&stopping, signal);
    // Blocked here first: the handler must not run in this thread while it waits for us.
    pthread_sigmask(SIG_BLOCK, &stopping, &previous_);
    holding.fetch_add(1);
}

StoppingSignalsHeld::~StoppingSignalsHeld() {
    holding.fetch_sub(1);
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

namespace {

// "__#" eight hexadecimal digits ".TMP", as MakeTempFileName makes them.
bool IsTempName(const char* name) {
    if (std::strlen(name) != 15 || std::strncmp(name, "__#", 3) != 0 ||
        std::strcmp(name + 11, ".TMP") != 0)
        return false;
    for (int i = 3; i < 11; ++i)
        if (!std::strchr("0123456789ABCDEF", name[i])) return false;
    return true;
}

}  // namespace

void RemoveAbandonedTempFiles(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (dirent* e = readdir(dir))
        if (IsTempName(e->d_name)) names.push_back(e->d_name);
    closedir(dir);
    const time_t minuteAgo = std::time(nullptr) - 60;
    for (const auto& name : names) {
        std::string path = folder + "/" + name;
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        bool stale = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime <= minuteAgo;
        if (stale && flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(path.c_str());
        close(fd);
    }
}

void RemoveRegisteredPaths() {
    // Files first, then the folders they were in.
    for (int i = 0; i < kSlots; ++i)
        if (states[i].load() == 1) unlink(paths[i]);
    for (int i = 0; i < kSlots; ++i)
        if (states[i].load() == 1) rmdir(paths[i]);
}

void RemoveLeftoversOnStoppingSignals() {
    struct sigaction action {};
    action.sa_handler = OnStoppingSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&action.sa_mask, signal);
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}

}  // namespace zelmora::text
