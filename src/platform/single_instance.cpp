#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace zelmora::platform {

namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Our own private folder: created when missing, refused when someone else could have
// placed it (another owner, or open to group and others).
bool PrivateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

}  // namespace

std::string RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && IsFolder(runtime)) return runtime;
    std::string fallback = "/tmp/zelmora-" + std::to_string(getuid());
    return PrivateFolder(fallback) ? fallback : std::string();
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
