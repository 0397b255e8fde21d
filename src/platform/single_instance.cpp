#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zelmora::platform {

namespace {

// A folder only we can reach: ours and closed to group and others. Why not, else "".
std::string WhyNotPrivate(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return "not a folder";
    if (st.st_uid != getuid()) return "owned by uid " + std::to_string(st.st_uid);
    if ((st.st_mode & 077) != 0) return "open to other users";
    return {};
}

// Our own private folder, created when missing.
std::string WhyNotPrivateCreated(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return std::strerror(errno);
    return WhyNotPrivate(path);
}

void Refuse(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "zelmora: not using %s for the socket and the lock: %s\n", path.c_str(),
                 why.c_str());
}

}  // namespace

std::string RuntimeFolder() {
    // Someone else's folder (or one open to others) would let them take the socket's place
    // or read the queries: each candidate must be ours and private.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        std::string why = WhyNotPrivate(runtime);
        if (why.empty()) return runtime;
        Refuse(runtime, why);
    }
    // Tests point the shared folder elsewhere to plant someone else's folder in it.
    const char* shared = std::getenv("ZELMORA_SHARED_TMP");
    std::string tmp = shared && shared[0] == '/' ? shared : "/tmp";
    std::string fallback = tmp + "/zelmora-" + std::to_string(getuid());
    std::string why = WhyNotPrivateCreated(fallback);
    if (why.empty()) return fallback;
    Refuse(fallback, why);
    // Another folder that no one else can have made: under the user's home.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    std::string base = cache && cache[0] == '/' ? cache
                       : home && home[0] == '/' ? std::string(home) + "/.cache"
                                                : std::string();
    if (base.empty()) return {};
    mkdir(base.c_str(), 0700);
    std::string own = base + "/zelmora-runtime";
    why = WhyNotPrivateCreated(own);
    if (why.empty()) return own;
    Refuse(own, why);
    return {};
}

SingleInstanceLock::SingleInstanceLock(const std::string& name, std::string folder)
    : path_(folder.empty() ? std::string() : folder + "/" + name) {}

SingleInstanceLock::~SingleInstanceLock() {
    if (fd_ >= 0) close(fd_);  // releases the lock; the file stays for the next start
}

bool SingleInstanceLock::Acquire() {
    if (fd_ >= 0) return true;
    if (path_.empty()) return true;
    int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool held = errno == EWOULDBLOCK;
        close(fd);
        return !held;
    }
    fd_ = fd;
    return true;
}

}  // namespace zelmora::platform
