#include "settings/registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "settings/atomic_file.h"
#include "text/encoding.h"

namespace zelmora::settings {

namespace {

// Larger files are not values this program or its callers write.
constexpr size_t kMaxValueBytes = 1 << 20;

// A name as one path component in UTF-8, or nothing when it could climb out of its
// folder or cannot be converted.
std::optional<std::string> Component(std::string_view name) {
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
        return std::nullopt;
    try {
        return text::SjisToUtf8(name, text::Unmappable::Refuse);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> KeyFolder(const std::string& root, std::string_view app,
                                     std::string_view key) {
    if (root.empty()) return std::nullopt;
    auto a = Component(app), k = Component(key);
    if (!a || !k) return std::nullopt;
    return root + "/" + *a + "/" + *k;
}

// Creates every missing folder of path with mode 0700.
bool MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reads a plain file without blocking (a FIFO or device named like a value is refused).
std::optional<std::string> ReadValueFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    std::string content;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<size_t>(st.st_size) <= kMaxValueBytes;
    char buffer[4096];
    while (ok) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        content.append(buffer, static_cast<size_t>(n));
        ok = content.size() <= kMaxValueBytes;
    }
    close(fd);
    if (!ok) return std::nullopt;
    return content;
}

// The value in a file's content: up to the first NUL, without one final line end.
SjisString ValueOf(const std::string& content) {
    SjisString value = content.substr(0, content.find('\0'));
    if (!value.empty() && value.back() == '\n') {
        value.pop_back();
        if (!value.empty() && value.back() == '\r') value.pop_back();
    }
    return value;
}

}  // namespace

std::string DefaultRegistryRoot() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/Nimbalt";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/Nimbalt";
    return {};
}

SjisString TReg::ReadText(std::string_view app, std::string_view key, std::string_view name) const {
    try {
        auto folder = KeyFolder(root_, app, key);
        auto file = Component(name);
        if (!folder || !file) return {};
        auto content = ReadValueFile(*folder + "/" + *file);
        return content ? ValueOf(*content) : SjisString();
    } catch (const std::exception&) {
        return {};
    }
}

SjisString TReg::TakeText(std::string_view app, std::string_view key, std::string_view name) const {
    try {
        auto folder = KeyFolder(root_, app, key);
        auto file = Component(name);
        if (!folder || !file || !MakeFolders(*folder)) return {};
        std::string path = *folder + "/" + *file;
        // Renamed away first: a value written after this moment is the next one, never lost.
        std::string taken = *folder + "/_" + *file + ".taken." + std::to_string(getpid());
        SjisString value;
        if (rename(path.c_str(), taken.c_str()) == 0) {
            auto content = ReadValueFile(taken);
            unlink(taken.c_str());
            if (content) value = ValueOf(*content);
        }
        // An empty value again, unless a new one is there already.
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) close(fd);
        return value;
    } catch (const std::exception&) {
        return {};
    }
}

bool TReg::WriteText(std::string_view app, std::string_view key, std::string_view name,
                     std::string_view value) const {
    try {
        auto folder = KeyFolder(root_, app, key);
        auto file = Component(name);
        if (!folder || !file || !MakeFolders(*folder)) return false;
        return WriteFileAtomically(*folder + "/" + *file, value, 0600) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

void TReg::RemoveKey(std::string_view app, std::string_view key) const {
    try {
        auto folder = KeyFolder(root_, app, key);
        if (!folder) return;
        std::error_code ec;
        std::filesystem::remove_all(*folder, ec);
    } catch (const std::exception&) {
    }
}

}  // namespace zelmora::settings
