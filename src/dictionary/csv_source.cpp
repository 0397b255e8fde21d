/*
 * Reads the source as lines through a growing buffer that Refill tops up a chunk at a time from a
 * plain file or a zip entry. Refill counts every byte and refuses a source that grows too large or
 * unpacks too far beyond its file size. NextLine hands out views into that buffer and enforces the
 * line-count and line-length limits, so the buffer never holds much more than one line plus a
 * chunk.
 */
#include "dictionary/csv_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "dictionary/source_errors.h"
#include "dictionary/zip_entry.h"
#include "files/paths.h"
#include "text/encoding.h"
#include "text/system_reason.h"

namespace zelmora::dictionary {

namespace {

constexpr size_t kChunk = 128 * 1024;

class FileInput : public CsvSource::Input {
  public:
    // When fstat fails, st stays zeroed, so S_ISDIR is false and errno is reported; a directory is
    // reported as EISDIR.
    FileInput(const std::string& path, timespec& mtime) : path_(path) {
        fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) FailSource("CSVファイルを開けません: ", path, text::SystemReason(errno));
        struct stat st {};
        if (fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
            close(fd_);
            FailSource("CSVファイルを開けません: ", path,
                       text::SystemReason(S_ISDIR(st.st_mode) ? EISDIR : errno));
        }
        mtime = st.st_mtim;
        posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    ~FileInput() override { close(fd_); }
    // Retries reads cut short by a signal; a return of 0 is the end of the file.
    size_t Read(char* buffer, size_t size) override {
        for (;;) {
            ssize_t n = read(fd_, buffer, size);
            if (n >= 0) return static_cast<size_t>(n);
            if (errno != EINTR)
                FailSource("CSVファイルを読めません: ", path_, text::SystemReason(errno));
        }
    }

  private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace

CsvSource::CsvSource(const std::string& path) : path_(path) {
    if (AsciiLower(path).ends_with(".zip"))
        input_ = OpenZipEntry(path, mtime_);
    else
        input_ = std::make_unique<FileInput>(path, mtime_);
    struct stat st {};
    // The size of the named file, so for a zip it is the packed size; 0 when stat fails, which
    // turns the ratio check off.
    fileSize_ = stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
    buffer_.reserve(2 * kChunk);
}

void CsvSource::Refuse(const std::string& why) const {
    RefuseSource(path_, why);
}

CsvSource::~CsvSource() = default;

// Drops the consumed prefix before appending, which invalidates any view NextLine returned
// earlier; once a read returns 0, eof_ makes every later call return false.
bool CsvSource::Refill() {
    if (eof_) return false;
    buffer_.erase(0, begin_);
    begin_ = 0;
    size_t old = buffer_.size();
    buffer_.resize(old + kChunk);
    size_t n = input_->Read(buffer_.data() + old, kChunk);
    buffer_.resize(old + n);
    if (n == 0) eof_ = true;
    // Checked while reading: a zip bomb is refused long before it fills memory or the disk.
    read_ += n;
    if (read_ > kMaxSourceBytes) Refuse("more than " + Megabytes(kMaxSourceBytes) + " of text");
    // Integer division: a 1.7 MB zip that has yielded 16 MiB gives 9, well under 40.
    if (read_ > kRatioCheckedFrom && fileSize_ > 0 && read_ / fileSize_ > kMaxRatio)
        Refuse("unpacks to more than " + std::to_string(kMaxRatio) + " times its size");
    return n > 0;
}

bool CsvSource::NextLine(std::string_view& line) {
    for (;;) {
        size_t lf = buffer_.find('\n', begin_);
        if (lf != std::string::npos) {
            // A CR is stripped only when it lies inside the line, so an empty LF-only line stays
            // empty.
            size_t end = (lf > begin_ && buffer_[lf - 1] == '\r') ? lf - 1 : lf;
            line = std::string_view(buffer_).substr(begin_, end - begin_);
            begin_ = lf + 1;
            if (++lineNumber_ > kMaxLines)
                Refuse("more than " + std::to_string(kMaxLines) + " lines");
            if (line.size() > kMaxLineBytes) RefuseLongLine(lineNumber_);
            return true;
        }
        // No line end in the unread bytes yet; the number given is that of the line still being
        // read.
        if (buffer_.size() - begin_ > kMaxLineBytes) RefuseLongLine(lineNumber_ + 1);
        if (!Refill()) break;
    }
    if (begin_ >= buffer_.size()) return false;
    // A last line without a line end still counts.
    size_t end = buffer_.size();
    if (buffer_[end - 1] == '\r') --end;
    line = std::string_view(buffer_).substr(begin_, end - begin_);
    begin_ = buffer_.size();
    ++lineNumber_;
    return true;
}

void CsvSource::RefuseLongLine(long number) const {
    Refuse("line " + std::to_string(number) + " is longer than " + std::to_string(kMaxLineBytes) +
           " bytes");
}

// The whole file name must match, letter case ignored.
bool IsGeneralSourceName(const std::string& path) {
    std::string name = AsciiLower(files::PathFileName(path));
    return name == "ken_all.csv" || name == "ken_all.zip";
}

bool IsBusinessSourceName(const std::string& path) {
    std::string name = AsciiLower(files::PathFileName(path));
    return name == "jigyosyo.csv" || name == "jigyosyo.zip";
}

}  // namespace zelmora::dictionary
