/*
 * Reads a settings or rule file whole into the caller's string and sorts the outcome into Read,
 * Missing or Refused. ReadSettingsFile opens the path without blocking and checks its kind and
 * size through fstat on that same descriptor. It then reads in 64 KiB chunks. FileDescriptor
 * closes the descriptor on every return. Refuse clears the content and warns on standard error
 * only the first time a path is refused in the process; the set of warned paths is shared by all
 * callers, so a mutex guards it.
 */
#include "settings/settings_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>

namespace zelmora::settings {

namespace {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

// Said once per file: a settings file is read again by every setting taken from it.
SettingsRead Refuse(const std::string& path, const char* why, std::string& content) {
    content.clear();
    static std::mutex mutex;
    static std::set<std::string> warned;
    std::lock_guard<std::mutex> lock(mutex);
    if (warned.insert(path).second)
        std::fprintf(stderr, "zelmora: ignoring %s: %s\n", path.c_str(), why);
    return SettingsRead::Refused;
}

}  // namespace

SettingsRead ReadSettingsFile(const std::string& path, std::string& content) {
    content.clear();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) return SettingsRead::Missing;
    struct stat st {};
    // A failed fstat is reported like a file that could not be opened, with no warning.
    if (fstat(fd.Get(), &st) != 0) return SettingsRead::Missing;
    if (!S_ISREG(st.st_mode)) return Refuse(path, "not a regular file", content);
    static const std::string tooLarge =
        "larger than " + std::to_string(kMaxSettingsFileBytes >> 20) + " MiB";
    // The size is checked before reserve, so a huge file never reserves memory. With the limit of
    // 2 << 20 bytes, the message reads "larger than 2 MiB".
    if (static_cast<size_t>(st.st_size) > kMaxSettingsFileBytes)
        return Refuse(path, tooLarge.c_str(), content);
    content.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd.Get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A read interrupted by a signal is retried; any other error discards what was read so
            // far and reports Missing.
            if (errno == EINTR) continue;
            content.clear();
            return SettingsRead::Missing;
        }
        content.append(buffer, static_cast<size_t>(n));
        // grown since fstat
        if (content.size() > kMaxSettingsFileBytes) return Refuse(path, tooLarge.c_str(), content);
    }
    return SettingsRead::Read;
}

}  // namespace zelmora::settings
