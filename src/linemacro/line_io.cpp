#include "linemacro/line_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "text/encoding.h"
#include "text/service.h"

namespace zelmora::linemacro {

using text::J;

namespace {

constexpr size_t kChunk = 64 * 1024;

SjisString Shown(const std::string& path) {
    return text::Utf8ToSjis(path, text::Unmappable::Substitute);
}

std::string Reason(int error) {
    return std::strerror(error);
}

[[noreturn]] void ThrowWrite(const std::string& name, int error) {
    throw LineWriteError(J("ファイル ") + Shown(name) + J(" に書き込めません（") + Reason(error) +
                         J("）"));
}

// The folder a file is made in: everything before the last "/", "." for a bare name.
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A symbolic link is kept: the file it points to is the one replaced.
std::string ReplacedFile(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string resolved = real;
    std::free(real);
    return resolved;
}

mode_t NewFileMode(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool NextClipboardLine(std::string_view text, size_t& position, SjisString& line) {
    if (position >= text.size()) return false;
    size_t end = text.find('\r', position);
    if (end == std::string_view::npos) end = text.size();
    line.assign(text.substr(position, end - position));
    position = end;
    while (position < text.size() && (text[position] == '\r' || text[position] == '\n')) ++position;
    return true;
}

ClipboardLineSource::ClipboardLineSource(std::string text) : text_(std::move(text)) {
    text_.resize(std::min(text_.size(), text_.find('\0')));
}

bool ClipboardLineSource::ReadLine(SjisString& line) {
    return NextClipboardLine(text_, position_, line);
}

FdLineSource::FdLineSource(int fd, std::string name, FileEncoding encoding, bool owned)
    : fd_(fd), name_(std::move(name)), encoding_(encoding), owned_(owned), buffer_(kChunk) {}

FdLineSource::~FdLineSource() {
    if (owned_ && fd_ >= 0) close(fd_);
}

std::unique_ptr<FdLineSource> FdLineSource::Open(const std::string& path, FileEncoding encoding) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw LineIoError(J("ファイル ") + Shown(path) + J(" を開けません（") + Reason(errno) +
                          J("）"));
    return std::make_unique<FdLineSource>(fd, path, encoding, true);
}

bool FdLineSource::Fill() {
    begin_ = end_ = 0;
    for (;;) {
        ssize_t n = read(fd_, buffer_.data(), buffer_.size());
        if (n > 0) {
            end_ = static_cast<size_t>(n);
            return true;
        }
        if (n == 0) break;
        if (errno == EINTR) {
            // An interrupted read of a terminal ends the input; the caller's stop test
            // decides whether the run goes on.
            if (isatty(fd_)) break;
            continue;
        }
        throw LineIoError(J("ファイル ") + Shown(name_) + J(" を読み込めません（") + Reason(errno) +
                          J("）"));
    }
    eof_ = true;
    return false;
}

bool FdLineSource::ReadLine(SjisString& line) {
    line.clear();
    bool any = false;
    for (;;) {
        if (begin_ < end_) {
            const char* start = buffer_.data() + begin_;
            const void* nl = std::memchr(start, '\n', end_ - begin_);
            size_t n = nl ? static_cast<const char*>(nl) - start : end_ - begin_;
            line.append(start, n);
            any = true;
            begin_ += n;
            if (nl) {
                ++begin_;
                break;
            }
        }
        if (eof_ || !Fill()) {
            if (!any) return false;
            break;
        }
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (encoding_ == FileEncoding::Utf8) {
        if (first_ && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        try {
            line = text::Utf8ToSjis(line, text::Unmappable::Refuse);
        } catch (const text::EncodingError&) {
            throw LineIoError(J("ファイル ") + Shown(name_) +
                              J(" に、UTF-8 でない文字か CP932 にない文字があります"));
        }
    }
    first_ = false;
    return true;
}

FdLineSink::FdLineSink(int fd, std::string name, FileEncoding encoding)
    : fd_(fd), name_(std::move(name)), encoding_(encoding) {
    buffer_.reserve(kChunk + 4096);
}

FdLineSink::~FdLineSink() = default;

bool FdLineSink::WriteLine(const SjisString& line) {
    if (encoding_ == FileEncoding::Utf8) {
        size_t start = buffer_.size();
        buffer_ += text::SjisToUtf8(line, text::Unmappable::Substitute);
        // No CP932 character maps to U+FFFD, so one in the output is a substitute.
        if (std::string_view(buffer_).substr(start).find("\xEF\xBF\xBD") != std::string_view::npos)
            ++substituted_;
    } else
        buffer_ += line;
    buffer_ += "\r\n";
    if (buffer_.size() >= kChunk) Flush();
    return true;
}

void FdLineSink::Flush() {
    size_t done = 0;
    while (done < buffer_.size()) {
        ssize_t n = write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            buffer_.clear();
            ThrowWrite(name_, n < 0 ? errno : EIO);
        }
        done += static_cast<size_t>(n);
    }
    buffer_.clear();
}

ReplacingFileSink::ReplacingFileSink(const std::string& path, FileEncoding encoding)
    : target_(ReplacedFile(path)) {
    errno = 0;
    temp_ = text::MakeTempFileName(FolderOf(target_));
    if (temp_.empty()) ThrowWrite(path, errno ? errno : EACCES);
    fd_ = open(temp_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) {
        int error = errno;
        unlink(temp_.c_str());
        ThrowWrite(path, error);
    }
    sink_ = std::make_unique<FdLineSink>(fd_, path, encoding);
}

ReplacingFileSink::~ReplacingFileSink() {
    Discard();
}

bool ReplacingFileSink::WriteLine(const SjisString& line) {
    if (!sink_) ThrowWrite(target_, EBADF);
    return sink_->WriteLine(line);
}

void ReplacingFileSink::Commit() {
    if (!sink_) ThrowWrite(target_, EBADF);
    try {
        sink_->Flush();
    } catch (const LineWriteError&) {
        Discard();
        throw;
    }
    int error = 0;
    if (fchmod(fd_, NewFileMode(target_)) != 0 || fsync(fd_) != 0) error = errno;
    if (close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    if (error == 0 && rename(temp_.c_str(), target_.c_str()) != 0) error = errno;
    if (error != 0) {
        Discard();
        ThrowWrite(target_, error);
    }
    sink_.reset();
    temp_.clear();
}

void ReplacingFileSink::Discard() {
    sink_.reset();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
}

bool JoinedTextSink::WriteLine(const SjisString& line) {
    if (!first_) {
        if (text_.size() + 2 > limit_) return false;
        text_ += "\r\n";
    }
    if (text_.size() + line.size() > limit_) return false;
    text_ += line;
    first_ = false;
    return true;
}

}  // namespace zelmora::linemacro
