/*
 * Writes the collected rows of one search to a new temporary file in the writer's folder, and
 * reads such a file back. Finish joins the rows with CR LF into one buffer and writes it in a
 * loop; on any failure it unlinks the file before throwing LookupError. ReadResultFile unlinks the
 * file before it reports a read error, so the path is gone on both outcomes.
 */
#include "dictionary/result_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dictionary/mapped_file.h"
#include "files/temp_files.h"
#include "text/encoding.h"
#include "text/line_file.h"
#include "text/system_reason.h"

namespace zelmora::dictionary {

namespace {

[[noreturn]] void Fail(const std::string& path, int error,
                       const char* what = "検索結果ファイルを書き込めません: ") {
    throw LookupError(text::J(what) + text::Utf8ToSjis(path, text::Unmappable::Substitute) + " (" +
                      text::SystemReason(error) + ")");
}

}  // namespace

SearchResult ResultFileWriter::Finish() {
    std::string path = files::MakeTempFileName(folder_);
    if (path.empty()) Fail(folder_ + "/__#", errno);
    std::string content;
    for (const auto& row : rows_) content += row + "\r\n";
    // Opened without O_CREAT, so this depends on MakeTempFileName having made the file already;
    // O_TRUNC clears anything in it.
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool ok = fd >= 0;
    for (size_t done = 0; ok && done < content.size();) {
        ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // errno is taken here so that a failed write's reason is not overwritten by close.
    int error = errno;
    if (fd >= 0 && close(fd) != 0 && ok) ok = false, error = errno;
    if (!ok) {
        unlink(path.c_str());
        Fail(path, error);
    }
    return SearchResult{Count(), path};
}

std::vector<std::string> ReadResultFile(const std::string& path) {
    std::string content;
    bool read = text::ReadWholeFile(path, content);
    int error = errno;
    unlink(path.c_str());
    if (!read) Fail(path, error, "検索結果ファイルを読めません: ");
    return text::SplitLines(content, text::NulByte::EndsText);
}

}  // namespace zelmora::dictionary
