/*
 * Chooses and remembers the program folder. On its first call ProgramFolder takes the executable's
 * folder, and replaces it with the user's data folder when that folder is unknown, belongs to an
 * installation or is not writable. The result is kept in a string guarded by folderLock, which
 * SetProgramFolder may overwrite at any time; an empty value is worked out again on the next call.
 */
#include "files/program_folder.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "files/paths.h"

namespace zelmora::files {

namespace fs = std::filesystem;

namespace {

std::mutex folderLock;
std::string programFolder;

// A system-wide install cannot write beside its executable; use the user's data folder.
std::string UserDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/share";
    } else {
        // With neither variable set there is no fallback, so ProgramFolder keeps whatever
        // ExecutableFolder gave, even "".
        return {};
    }
    std::string folder = base + "/zelmora";
    std::error_code ec;
    // A failure to create the folder is ignored; its path is returned all the same.
    fs::create_directories(folder, ec);
    return folder;
}

}  // namespace

std::string ExecutableFolder() {
    char buffer[PATH_MAX];
    // One byte is held back because readlink writes no terminating NUL; the next lines add it.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    buffer[n] = '\0';
    return PathDir(buffer);
}

bool IsInstalledProgram(const std::string& executableFolder) {
    std::error_code ec;
    return fs::is_directory(fs::path(executableFolder) / ".." / "share" / "zelmora", ec);
}

const std::string& ProgramFolder() {
    std::lock_guard<std::mutex> guard(folderLock);
    if (programFolder.empty()) {
        programFolder = ExecutableFolder();
        // An installed program never writes beside its executable, even where it could
        // (root, or a prefix the user owns).
        if (programFolder.empty() || IsInstalledProgram(programFolder) ||
            access(programFolder.c_str(), W_OK) != 0) {
            std::string user = UserDataFolder();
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

}  // namespace zelmora::files
