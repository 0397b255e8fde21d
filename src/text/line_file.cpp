/*
 * Reads files whole and cuts their bytes into lines. ReadWholeFile collects the bytes, SplitLines
 * cuts them at CR, LF or CR LF, and LoadLines joins the two, ending the text at its first NUL.
 */
#include "text/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmora::text {

std::vector<std::string> SplitLines(std::string_view content, NulByte nul) {
    // With EndsText, "ab\0cd" is cut to "ab". When there is no NUL, find gives npos and substr
    // keeps everything.
    if (nul == NulByte::EndsText) content = content.substr(0, content.find('\0'));
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < content.size(); ++i) {
        char c = content[i];
        if (c != '\r' && c != '\n') continue;
        lines.emplace_back(content.substr(start, i - start));
        // A CR directly followed by LF is one line end, so "a\r\nb" gives "a" and "b" with no
        // empty line between them.
        if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A last line without an end is kept, but text ending in a line end adds no empty entry after
    // it.
    if (start < content.size()) lines.emplace_back(content.substr(start));
    return lines;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
    content.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // The reserve is only a size hint. The loop reads until read gives 0, so a growing or
    // non-regular file is still read whole.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) content.reserve(st.st_size);
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            ok = false;
            break;
        }
        content.append(buffer, n);
    }
    close(fd);
    // On a read error the bytes already read are dropped, so a caller never gets half a file along
    // with false.
    if (!ok) content.clear();
    return ok;
}

std::vector<std::string> LoadLines(const std::string& path) {
    std::string content;
    if (!ReadWholeFile(path, content)) return {};
    return SplitLines(content, NulByte::EndsText);
}

}  // namespace zelmora::text
