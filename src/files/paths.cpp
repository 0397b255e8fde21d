/*
 * Splits a path at its last "/": PathDir first makes the path absolute and lexically normal
 * against the current folder, while PathFileName works on the text exactly as given.
 */
#include "files/paths.h"

#include <filesystem>

namespace zelmora::files {

namespace fs = std::filesystem;

std::string PathDir(std::string_view path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(std::string(path)), ec);
    if (ec) return std::string(path);  // no current folder: nothing to expand against
    std::string full = absolute.lexically_normal().string();
    size_t slash = full.rfind('/');
    if (slash == std::string::npos) return full;
    // A file directly in the root, such as "/a.txt", gives "/" rather than an empty folder.
    return slash == 0 ? std::string("/") : full.substr(0, slash);
}

std::string PathFileName(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace zelmora::files
