#pragma once
// Where the lines of a conversion come from and where they go: text files and streams
// (a line ends at CR LF or LF, every written line gets CR LF), the clipboard text, and
// files replaced through a temporary name.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "text/sjis_string.h"

namespace zelmora::linemacro {

// Text in files: CP932 as the published tools write it, or UTF-8 (converted at the edge).
enum class FileEncoding { Cp932, Utf8 };

// A read or write that failed; what() is CP932.
struct LineIoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The destination could not be written.
struct LineWriteError : LineIoError {
    using LineIoError::LineIoError;
};

class LineSource {
  public:
    virtual ~LineSource() = default;
    // The next line (CP932, without its end); false at the end. Throws LineIoError.
    virtual bool ReadLine(SjisString& line) = 0;
};

class LineSink {
  public:
    virtual ~LineSink() = default;
    // false when the sink is full and the line was not taken. Throws LineWriteError.
    virtual bool WriteLine(const SjisString& line) = 0;
    // Lines written so far in which bytes that are not CP932 became U+FFFD (UTF-8 output).
    virtual int64_t SubstitutedLines() const { return 0; }
};

// The line of text that starts at position: every byte up to the next CR or the end, then
// every CR and LF after it skipped (so empty lines vanish and a lone LF stays inside the
// line). position moves past all of it. false when position is at the end.
bool NextClipboardLine(std::string_view text, size_t& position, SjisString& line);

// Clipboard text as lines (NextClipboardLine); the text ends at its first NUL byte.
class ClipboardLineSource : public LineSource {
  public:
    explicit ClipboardLineSource(std::string text);
    bool ReadLine(SjisString& line) override;

  private:
    std::string text_;
    size_t position_ = 0;
};

// Lines of an open file descriptor. UTF-8 lines (a leading byte-order mark is skipped) are
// converted to CP932; a character CP932 cannot hold is a read error naming it.
class FdLineSource : public LineSource {
  public:
    // name is the file-system name shown in errors; the descriptor is closed when owned.
    FdLineSource(int fd, std::string name, FileEncoding encoding, bool owned);
    ~FdLineSource() override;
    FdLineSource(const FdLineSource&) = delete;
    FdLineSource& operator=(const FdLineSource&) = delete;
    // Opens a file for reading; throws LineIoError naming it.
    static std::unique_ptr<FdLineSource> Open(const std::string& path, FileEncoding encoding);

    bool ReadLine(SjisString& line) override;

  private:
    bool Fill();

    int fd_;
    std::string name_;
    FileEncoding encoding_;
    bool owned_;
    std::vector<char> buffer_;
    size_t begin_ = 0, end_ = 0;
    bool eof_ = false;
    bool first_ = true;
};

// Writes every line followed by CR LF to a file descriptor, through a buffer. UTF-8 output
// shows a byte sequence that is not CP932 as U+FFFD.
class FdLineSink : public LineSink {
  public:
    FdLineSink(int fd, std::string name, FileEncoding encoding);
    ~FdLineSink() override;  // flushes, errors ignored: call Flush to see them
    FdLineSink(const FdLineSink&) = delete;
    FdLineSink& operator=(const FdLineSink&) = delete;
    bool WriteLine(const SjisString& line) override;
    int64_t SubstitutedLines() const override { return substituted_; }
    // Throws LineWriteError.
    void Flush();

  private:
    int fd_;
    std::string name_;
    FileEncoding encoding_;
    std::string buffer_;
    int64_t substituted_ = 0;
};

// A file written under a temporary name "__#…" in the destination's folder; Commit puts it
// in place by rename (an existing file keeps its mode, a symbolic link keeps pointing to the
// replaced file); without Commit the temporary file is removed and the destination is left
// as it was.
class ReplacingFileSink : public LineSink {
  public:
    // Throws LineWriteError naming the destination when no temporary file can be made.
    ReplacingFileSink(const std::string& path, FileEncoding encoding);
    ~ReplacingFileSink() override;
    ReplacingFileSink(const ReplacingFileSink&) = delete;
    ReplacingFileSink& operator=(const ReplacingFileSink&) = delete;
    bool WriteLine(const SjisString& line) override;
    int64_t SubstitutedLines() const override { return sink_ ? sink_->SubstitutedLines() : 0; }
    // Flushes, syncs and renames. Throws LineWriteError; the destination is then unchanged.
    void Commit();
    // Removes the temporary file.
    void Discard();

  private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    std::unique_ptr<FdLineSink> sink_;
};

// Output lines gathered as one text joined by CR LF, at most limit bytes.
class JoinedTextSink : public LineSink {
  public:
    explicit JoinedTextSink(size_t limit) : limit_(limit) {}
    bool WriteLine(const SjisString& line) override;
    const SjisString& Text() const { return text_; }

  private:
    size_t limit_;
    SjisString text_;
    bool first_ = true;
};

// Output lines gathered as a list.
class LineListSink : public LineSink {
  public:
    bool WriteLine(const SjisString& line) override {
        lines_.push_back(line);
        return true;
    }
    const std::vector<SjisString>& Lines() const { return lines_; }

  private:
    std::vector<SjisString> lines_;
};

}  // namespace zelmora::linemacro
