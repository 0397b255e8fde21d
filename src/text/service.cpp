/*
 * Works out paths, the folder the program writes its files into, and uniquely named empty work
 * files there. ProgramFolder settles the folder once under a mutex and keeps it until
 * SetProgramFolder replaces it. MakeTempFileName without a folder creates its file in that folder.
 */
#include "text/service.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>

namespace zelmora::text {

namespace fs = std::filesystem;

std::string PathDir(std::string_view path) {
    std::error_code ec;
    // A relative path is made absolute against the current folder and normalized. For example,
    // "./a/../b.txt" in /home/u becomes /home/u/b.txt, whose folder is /home/u.
    fs::path absolute = fs::absolute(fs::path(std::string(path)), ec);
    if (ec) return std::string(path);  // no current folder: nothing to expand against
    std::string full = absolute.lexically_normal().string();
    size_t slash = full.rfind('/');
    if (slash == std::string::npos) return full;
    // A file directly under the root gets "/" as its folder, not an empty string.
    return slash == 0 ? std::string("/") : full.substr(0, slash);
}

std::string PathFileName(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

namespace {

std::mutex folderLock;
std::string programFolder;

std::string ExecutableFolder() {
    char buffer[PATH_MAX];
    // readlink does not add a terminator, which is why one byte is kept free for the NUL. A failed
    // or empty read leaves the executable folder unknown.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    buffer[n] = '\0';
    return PathDir(buffer);
}

// A system-wide install cannot write beside its executable; use the user's data folder.
std::string UserDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/share";
    } else {
        return {};
    }
    std::string folder = base + "/zelmora";
    std::error_code ec;
    // A failure to create the folder is not reported; the path is returned anyway.
    fs::create_directories(folder, ec);
    return folder;
}

}  // namespace

bool IsInstalledProgram(const std::string& executableFolder) {
    std::error_code ec;
    // For /usr/bin this looks for /usr/bin/../share/zelmora. Any error while checking counts as
    // not installed.
    return fs::is_directory(fs::path(executableFolder) / ".." / "share" / "zelmora", ec);
}

const std::string& ProgramFolder() {
    std::lock_guard<std::mutex> guard(folderLock);
    // The folder is worked out on the first call and kept after that. The returned reference
    // always points at the same string, so SetProgramFolder later changes what earlier callers
    // see.
    if (programFolder.empty()) {
        programFolder = ExecutableFolder();
        // An installed program never writes beside its executable, even where it could
        // (root, or a prefix the user owns).
        if (programFolder.empty() || IsInstalledProgram(programFolder) ||
            access(programFolder.c_str(), W_OK) != 0) {
            std::string user = UserDataFolder();
            // When no user folder can be named, the executable folder stays. If that is empty too,
            // programFolder stays empty and the next call tries again.
            if (!user.empty()) programFolder = user;
        }
    }
    return programFolder;
}

void SetProgramFolder(const std::string& folder) {
    std::lock_guard<std::mutex> guard(folderLock);
    programFolder = folder;
    while (programFolder.size() > 1 && programFolder.back() == '/') programFolder.pop_back();
}

std::string MakeTempFileName() {
    return MakeTempFileName(ProgramFolder());
}

std::string MakeTempFileName(const std::string& folder) {
    // Each thread has its own generator, seeded once, so concurrent callers share no state and
    // need no lock.
    thread_local std::mt19937_64 rng(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        // The name uses 8 hex digits from the low 32 bits of the random value, which gives the
        // "__#XXXXXXXX.TMP" shape that RemoveAbandonedTempFiles searches for.
        snprintf(name, sizeof name, "__#%08llX.TMP",
                 static_cast<unsigned long long>(rng() & 0xFFFFFFFF));
        std::string path = folder + "/" + name;
        // O_EXCL makes creation fail when the name already exists, so two callers can never get
        // the same file. A clash (EEXIST) tries a new name, up to 100 times; any other error gives
        // "".
        int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

bool IsNumeric(std::string_view text) {
    if (text.empty()) return false;
    bool point = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') continue;
        if ((c == '+' || c == '-') && i == 0) continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace zelmora::text
