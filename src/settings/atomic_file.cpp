#include "settings/atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "settings/settings_error.h"

namespace zelmora::settings {

namespace {

// Removes the temporary file on every path out unless it was renamed into place.
class TempFile {
  public:
    explicit TempFile(const std::string& target) : path_(Pattern(target)) {
        fd_ = mkostemp(path_.data(), O_CLOEXEC);
    }
    ~TempFile() {
        if (fd_ >= 0) close(fd_);
        if (!committed_ && fd_ != -1) unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool Open() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    const std::string& Path() const { return path_; }
    // Closes the file; errno tells why when it returns false.
    bool Close() {
        int fd = fd_;
        fd_ = -2;  // closed, but still to be removed unless committed
        return close(fd) == 0;
    }
    void Commit() { committed_ = true; }

  private:
    // "_" marks the program's own temporary files.
    static std::string Pattern(const std::string& target) {
        size_t slash = target.rfind('/');
        std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
        std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
        return folder + "/_" + name + ".XXXXXX";
    }

    std::string path_;
    int fd_ = -1;
    bool committed_ = false;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a write must replace: the target of a link, or the path itself.
std::string ResolveTarget(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace

int WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t newFileMode) {
    std::string target = ResolveTarget(path);
    struct stat st {};
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return EISDIR;
    // A file renamed away meanwhile (a reader taking its value) is simply replaced.
    if (exists &&
        ((st.st_mode & 0222) == 0 || (access(target.c_str(), W_OK) != 0 && errno != ENOENT)))
        return EACCES;
    struct stat folder {};
    std::string folderPath = FolderOf(target);
    if (stat(folderPath.c_str(), &folder) != 0) return errno;
    if ((folder.st_mode & 0222) == 0) return EACCES;

    TempFile temp(target);
    if (!temp.Open()) return errno;
    if (!WriteAll(temp.Fd(), bytes)) return errno ? errno : EIO;
    if (fchmod(temp.Fd(), exists ? (st.st_mode & 07777) : newFileMode) != 0) return errno;
    if (fsync(temp.Fd()) != 0) return errno;
    if (!temp.Close()) return errno;
    if (rename(temp.Path().c_str(), target.c_str()) != 0) return errno;
    temp.Commit();
    // Make the rename itself durable; a failure here loses nothing that was asked for.
    int dir = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 0;
}

void ReplaceFile(const std::string& path, std::string_view bytes, mode_t newFileMode) {
    int error = WriteFileAtomically(path, bytes, newFileMode);
    if (error != 0) throw SettingsError(WriteFailureMessage(path, error));
}

}  // namespace zelmora::settings
