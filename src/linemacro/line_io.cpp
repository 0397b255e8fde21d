/*
 * Reads and writes Shift_JIS lines for the line macros. Sources read clipboard text or a file
 * descriptor through text::TextLineReader. Sinks write to a descriptor in buffered chunks, replace
 * a file by way of a locked temporary file in the same folder, or join lines into one bounded
 * string. Failures are thrown as LineIoError, LineDecodeError or LineWriteError with CP932
 * messages.
 */
#include "linemacro/line_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "files/temp_files.h"
#include "text/encoding.h"
#include "text/system_reason.h"

namespace zelmora::linemacro {

using text::J;

namespace {

constexpr size_t kChunk = 64 * 1024;

SjisString Shown(const std::string& path) {
    return text::Utf8ToSjis(path, text::Unmappable::Substitute);
}

std::string Reason(int error) {
    return text::SystemReason(error);
}

[[noreturn]] void ThrowWrite(const std::string& name, int error) {
    throw LineWriteError(J("ファイル ") + Shown(name) + J(" に書き込めません（") + Reason(error) +
                         J("）"));
}

// The folder a file is made in: everything before the last "/", "." for a bare name.
std::string FolderOf(const std::string& path) {
    // A bare name such as "out.txt" gives "."; "/out.txt" gives "/".
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A symbolic link is kept: the file it points to is the one replaced.
std::string ReplacedFile(const std::string& path) {
    struct stat st {};
    // Only a symbolic link is resolved. For any other path, or when realpath fails, the path
    // itself is replaced.
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string resolved = real;
    std::free(real);
    return resolved;
}

mode_t NewFileMode(const std::string& path) {
    struct stat st {};
    // An existing target keeps its permission bits, setuid and sticky bits included.
    if (stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    // The umask can be read only by setting it, so it is set to 0 and restored at once; with a
    // mask of 022 a new file gets 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The window's words for a line that cannot be read: which file, which line, and why.
SjisString DecodeFailureShown(const std::string& name, const text::TextInputError& e,
                              const std::string& label) {
    SjisString where =
        J("ファイル ") + Shown(name) + J(" の ") + std::to_string(e.line) + J(" 行目");
    if (!e.character.empty())
        return where + J("に、Shift_JIS で表せない文字 (") + e.character + J(") があります。");
    std::string shownLabel = label == "UTF-8 with BOM" ? J("UTF-8 (BOM付き)") : label;
    return where + J("を ") + shownLabel + J(" として読めません。") + "\r" +
           J("文字コードの異なるファイルか、壊れたファイルです。");
}

}  // namespace

bool NextClipboardLine(std::string_view text, size_t& position, SjisString& line,
                       text::LineEnd ends) {
    if (position >= text.size()) return false;
    // In Lf mode a line ends at "\n", otherwise at "\r". The loop below skips every following "\r"
    // and "\n", so "a\r\n\r\nb" yields just "a" and "b".
    size_t end = text.find(ends == text::LineEnd::Lf ? '\n' : '\r', position);
    if (end == std::string_view::npos) end = text.size();
    line.assign(text.substr(position, end - position));
    position = end;
    while (position < text.size() && (text[position] == '\r' || text[position] == '\n')) ++position;
    return true;
}

ClipboardLineSource::ClipboardLineSource(std::string text) : text_(std::move(text)) {
    // The text is cut at its first NUL; when there is none, find returns npos and min keeps the
    // full size.
    text_.resize(std::min(text_.size(), text_.find('\0')));
    ends_ = text::ClipboardLineEnds(text_);
}

bool ClipboardLineSource::ReadLine(SjisString& line) {
    return NextClipboardLine(text_, position_, line, ends_);
}

FdLineSource::FdLineSource(int fd, std::string name, std::optional<text::TextForm> forced,
                           bool owned, text::LineEnd noLineEnd)
    : fd_(fd), name_(std::move(name)), owned_(owned) {
    try {
        reader_ = std::make_unique<text::TextLineReader>(fd_, forced, noLineEnd);
    } catch (const std::system_error& e) {
        // An owned descriptor is closed here because the destructor does not run after a
        // constructor throws.
        if (owned_) close(fd_);
        throw LineIoError(J("ファイル ") + Shown(name_) + J(" を読み込めません（") +
                          Reason(e.code().value()) + J("）"));
    }
}

FdLineSource::~FdLineSource() {
    if (owned_ && fd_ >= 0) close(fd_);
}

std::unique_ptr<FdLineSource> FdLineSource::Open(const std::string& path,
                                                 std::optional<text::TextForm> forced,
                                                 text::LineEnd noLineEnd) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw LineIoError(J("ファイル ") + Shown(path) + J(" を開けません（") + Reason(errno) +
                          J("）"));
    return std::make_unique<FdLineSource>(fd, path, forced, true, noLineEnd);
}

bool FdLineSource::ReadLine(SjisString& line) {
    try {
        return reader_->ReadLine(line);
    } catch (const text::TextInputError& e) {
        // Told in the command line's words: the encoding's name is what --encoding takes.
        std::string label = text::EncodingLabel(Detected().form);
        // The error carries an English one-line message for the command line, the line number, and
        // the window's CP932 text from DecodeFailureShown.
        throw LineDecodeError(Shown(name_) + ": line " + std::to_string(e.line) + " " + e.reason +
                                  " (read as " + label + "; --encoding names another)",
                              e.line, DecodeFailureShown(name_, e, label));
    } catch (const std::system_error& e) {
        throw LineIoError(J("ファイル ") + Shown(name_) + J(" を読み込めません（") +
                          Reason(e.code().value()) + J("）"));
    }
}

FdLineSink::FdLineSink(int fd, std::string name, text::TextForm form)
    : fd_(fd), name_(std::move(name)), encoder_(form) {
    buffer_.reserve(kChunk + 4096);
}

FdLineSink::~FdLineSink() = default;

bool FdLineSink::WriteLine(const SjisString& line) {
    encoder_.AppendLine(line, buffer_);
    // WriteLine always returns true; bytes reach the descriptor only when the buffer reaches 64
    // KiB or when Flush is called.
    if (buffer_.size() >= kChunk) Flush();
    return true;
}

void FdLineSink::Flush() {
    size_t done = 0;
    while (done < buffer_.size()) {
        ssize_t n = write(fd_, buffer_.data() + done, buffer_.size() - done);
        // An interrupted write is retried. A write of zero bytes is reported as EIO, and the
        // buffer is cleared before the throw so that a later Flush does not send it again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            buffer_.clear();
            ThrowWrite(name_, n < 0 ? errno : EIO);
        }
        done += static_cast<size_t>(n);
    }
    buffer_.clear();
}

ReplacingFileSink::ReplacingFileSink(const std::string& path, text::TextForm form)
    : target_(ReplacedFile(path)) {
    // Abandoned work files are cleared first. The temporary file is made in the target's own
    // folder, so that rename can replace the target in one step.
    text::RemoveAbandonedTempFiles(FolderOf(target_));
    {
        // The temporary file is created and registered for removal on a signal while stopping
        // signals are held, so no signal can arrive between the two steps and leave the file
        // behind.
        text::StoppingSignalsHeld held;
        errno = 0;
        temp_ = files::MakeTempFileName(FolderOf(target_));
        if (temp_.empty()) ThrowWrite(path, errno ? errno : EACCES);
        onSignal_ = std::make_unique<text::RemovedOnSignal>(temp_);
    }
    fd_ = open(temp_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) {
        int error = errno;
        unlink(temp_.c_str());
        ThrowWrite(path, error);
    }
    flock(fd_, LOCK_EX);  // ours while we live: see RemoveAbandonedTempFiles
    sink_ = std::make_unique<FdLineSink>(fd_, path, form);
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
    // The mode is set and the data synced before close and rename, so the target is complete when
    // it appears; only the first error is kept.
    if (fchmod(fd_, NewFileMode(target_)) != 0 || fsync(fd_) != 0) error = errno;
    if (close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    // rename is attempted only after every earlier step succeeded; any error discards the
    // temporary file and leaves the target as it was.
    if (error == 0 && rename(temp_.c_str(), target_.c_str()) != 0) error = errno;
    if (error != 0) {
        Discard();
        ThrowWrite(target_, error);
    }
    sink_.reset();
    temp_.clear();
    onSignal_.reset();
}

// Can run more than once, because each step checks or resets its own state; Commit's error paths
// and the destructor both call it.
void ReplacingFileSink::Discard() {
    sink_.reset();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
    onSignal_.reset();
}

bool JoinedTextSink::WriteLine(const SjisString& line) {
    if (!first_) {
        // Every line after the first is preceded by joint_. False is returned once the joint or
        // the line would make text_ longer than limit_. With limit_ 10, text_ "abcd" and joint_ ",
        // ", the line "efgh" fits exactly: 4 + 2 + 4 = 10.
        if (text_.size() + joint_.size() > limit_) return false;
        text_ += joint_;
    }
    if (text_.size() + line.size() > limit_) return false;
    text_ += line;
    first_ = false;
    return true;
}

}  // namespace zelmora::linemacro
