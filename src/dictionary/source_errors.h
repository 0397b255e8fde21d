#pragma once
// What the readers of a published file share, the CSV reader and the zip room: the one form
// of their errors and the name checks. Inline, so that the zip room (a library of its own,
// see zip_entry.h) needs nothing more of the dictionary library.

#include <cstdint>
#include <string>

#include "dictionary/csv_source.h"
#include "text/encoding.h"

namespace zelmora::dictionary {

// BuildError "<what><path> (<reason>)", what and reason as given, the path in CP932.
[[noreturn]] inline void FailSource(const char* what, const std::string& path,
                                    const std::string& reason) {
    throw BuildError(text::J(what) + text::Utf8ToSjis(path, text::Unmappable::Substitute) + " (" +
                     reason + ")");
}

// A source far beyond the published files (see CsvSource's limits).
[[noreturn]] inline void RefuseSource(const std::string& path, const std::string& why) {
    FailSource("公開ファイルの形ではありません: ", path, why);
}

inline std::string Megabytes(uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MB";
}

// s with A-Z lowered: file names and extensions compare in any case.
inline std::string AsciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace zelmora::dictionary
