/*
 * Reads a macro file into CP932 lines in one of two ways: the whole file split into lines,
 * converted from UTF-8 only when asked, or line by line through a reader that finds or is given
 * the encoding. Both refuse a failing line as a UsageError naming its line.
 */
#include "cli/macro_source.h"

#include <fcntl.h>
#include <unistd.h>

#include "cli/args.h"
#include "text/encoding.h"
#include "text/line_file.h"

namespace zelmora::cli {

std::vector<std::string> MacroSourceLines(const std::string& path, bool utf8) {
    std::string content;
    if (!text::ReadWholeFile(path, content)) throw UsageError("cannot read macro file " + path);
    std::vector<std::string> lines = text::SplitLines(content, text::NulByte::IsText);
    if (!utf8) return lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        try {
            lines[i] = text::Utf8ToSjis(lines[i]);
        } catch (const text::EncodingError&) {
            // i + 1 turns the index into the line number counted from 1.
            throw UsageError(path + ":" + std::to_string(i + 1) +
                             ": holds a character that CP932 cannot hold");
        }
    }
    return lines;
}

std::vector<std::string> MacroSourceLines(const std::string& path,
                                          std::optional<text::TextForm> forced) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw UsageError("cannot read macro file " + path);
    std::vector<std::string> lines;
    try {
        text::TextLineReader reader(fd, forced, text::LineEnd::Lf);
        for (std::string line; reader.ReadLine(line);) lines.push_back(line);
    } catch (const text::TextInputError& e) {
        // The descriptor is closed on each exit path, before the error is rethrown, since nothing
        // else owns it.
        close(fd);
        throw UsageError(path + ":" + std::to_string(e.line) + ": " + e.reason);
    } catch (...) {
        close(fd);
        throw;
    }
    close(fd);
    return lines;
}

}  // namespace zelmora::cli
