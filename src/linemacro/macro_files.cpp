/*
 * Lists the line-macro files of a folder with their first lines as descriptions, turns each into
 * the text shown in the macro lists, and gives the name helpers, reading and writing that the
 * macro editor uses. A listing stats every candidate and reads only its first line. Sorting
 * compares the finished list texts, so the order matches what the user sees. Writing joins the
 * lines with CR LF and hands the whole text to an atomic file write, so a failure leaves the old
 * file in place.
 */
#include "linemacro/macro_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "settings/atomic_file.h"
#include "text/line_file.h"

namespace zelmora::linemacro {

namespace {

constexpr const char* kExtension = ".LMC";

// The size test must exceed 4, so a name that is only ".LMC" never counts; strcasecmp makes ".lmc"
// and ".Lmc" match too.
bool HasMacroExtension(const std::string& name) {
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, kExtension) == 0;
}

bool IsOrdinaryFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Only the first line is needed, so a large file is not read whole.
SjisString FirstLine(const std::string& path) {
    // A file that cannot be opened gives an empty description rather than dropping the file from
    // the list.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    SjisString line;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        // The line ends at the first CR, LF or NUL. A chunk with none of them is appended whole
        // and reading goes on, so a first line longer than 4096 bytes is still gathered complete.
        const char* end = std::find_if(buffer, buffer + n,
                                       [](char c) { return c == '\r' || c == '\n' || c == 0; });
        line.append(buffer, static_cast<size_t>(end - buffer));
        if (end != buffer + n) break;
    }
    close(fd);
    return line;
}

// Only the bytes a to z change, so the bytes of multi-byte UTF-8 characters pass through
// untouched.
std::string AsciiUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

std::vector<MacroFile> ListMacroFiles(const std::string& folder, MacroOrder order) {
    std::vector<MacroFile> files;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return files;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        // readdir never yields an empty name, so name[0] is always readable here; the dot test
        // also drops "." and "..".
        if (name[0] == '.' || !HasMacroExtension(name)) continue;
        std::string path = folder + "/" + name;
        if (!IsOrdinaryFile(path)) continue;
        files.push_back({name, FirstLine(path)});
    }
    closedir(dir);
    // Entries compare byte by byte as CP932: by the upper-cased name first, then by description.
    if (order == MacroOrder::Sorted) {
        std::sort(files.begin(), files.end(), [](const MacroFile& a, const MacroFile& b) {
            return MacroListEntry(a) < MacroListEntry(b);
        });
    }
    return files;
}

SjisString MacroListEntry(const MacroFile& macro) {
    // File names are UTF-8 on disk; the list text is CP932 like every other core text.
    return text::Utf8ToSjis(AsciiUpper(macro.fileName), text::Unmappable::Substitute) + " : " +
           macro.description;
}

// "a.b.txt" gives ".txt"; a name with no dot gives "", so it is neither foreign nor stripped.
std::string NameExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    return name.substr(dot);
}

// The comparison is case-sensitive, so ".lmc" counts as foreign even though the listing accepts
// it.
bool HasForeignExtension(const std::string& name) {
    std::string ext = NameExtension(name);
    return !ext.empty() && ext != kExtension;
}

// "a.b.txt" becomes "a.b.LMC"; "ABC" becomes "ABC.LMC".
std::string WithMacroExtension(const std::string& name) {
    return name.substr(0, name.size() - NameExtension(name).size()) + kExtension;
}

bool IsPlainMacroName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Folders and other non-regular paths are turned away before loading, so they give no lines.
std::vector<SjisString> ReadMacroLines(const std::string& path) {
    if (!IsOrdinaryFile(path)) return {};
    return text::LoadLines(path);
}

int WriteMacroFile(const std::string& path, const std::vector<SjisString>& lines) {
    std::string bytes;
    // Every line, the last included, gets CR LF; an empty list writes an empty file.
    for (const auto& line : lines) bytes.append(line).append("\r\n");
    return settings::WriteFileAtomically(path, bytes, 0644);
}

}  // namespace zelmora::linemacro
