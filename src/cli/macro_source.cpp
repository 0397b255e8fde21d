#include "cli/macro_source.h"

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
            throw UsageError(path + ":" + std::to_string(i + 1) +
                             ": holds a character that CP932 cannot hold");
        }
    }
    return lines;
}

}  // namespace zelmora::cli
