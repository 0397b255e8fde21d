#pragma once
// Where the lines of a conversion come from and where they go: text files and streams
// (read in the encoding, mark and line ends they are found in, written back in the same
// form), the clipboard text, and files replaced through a temporary name.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "text/leftovers.h"
#include "text/sjis_string.h"
#include "text/text_input.h"

namespace zelmora::linemacro {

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

// The line of text that starts at position: every byte up to the next line end or the end
// of the text, then every CR and LF after it skipped, so empty lines vanish. With CR LF ends
// a line ends at CR and a lone LF stays inside it (a spreadsheet cell's own line break);
// with LF ends it ends at LF. position moves past all of it. false when position is at the
// end.
bool NextClipboardLine(std::string_view text, size_t& position, SjisString& line,
                       text::LineEnd ends = text::LineEnd::CrLf);

// Clipboard text as lines (NextClipboardLine in the text's own line ends); the text ends at
// its first NUL byte.
class ClipboardLineSource : public LineSource {
  public:
    explicit ClipboardLineSource(std::string text);
    bool ReadLine(SjisString& line) override;
    text::LineEnd LineEnds() const { return ends_; }

  private:
    std::string text_;
    size_t position_ = 0;
    text::LineEnd ends_;
};

// A line of input that cannot be read in the input's encoding; what() names the file and the
// line in the command line's words, shown() says it in the window's (Japanese, CP932, no
// command-line option named).
struct LineDecodeError : LineIoError {
    LineDecodeError(const std::string& what, int64_t lineNumber, std::string shownText)
        : LineIoError(what), line(lineNumber), shown(std::move(shownText)) {}
    int64_t line;
    std::string shown;
};

// Lines of an open file descriptor as CP932, in the form they are found in (a file is looked
// at whole, a stream by its head) unless forced: the encoding and mark of --encoding, the
// line ends still found. A line that cannot be read is a LineDecodeError naming it.
class FdLineSource : public LineSource {
  public:
    // name is the file-system name shown in errors; the descriptor is closed when owned.
    // noLineEnd: the line end taken for an input that has none.
    FdLineSource(int fd, std::string name, std::optional<text::TextForm> forced, bool owned,
                 text::LineEnd noLineEnd = text::LineEnd::CrLf);
    ~FdLineSource() override;
    FdLineSource(const FdLineSource&) = delete;
    FdLineSource& operator=(const FdLineSource&) = delete;
    // Opens a file for reading; throws LineIoError naming it.
    static std::unique_ptr<FdLineSource> Open(const std::string& path,
                                              std::optional<text::TextForm> forced,
                                              text::LineEnd noLineEnd = text::LineEnd::CrLf);

    bool ReadLine(SjisString& line) override;
    const text::Detection& Detected() const { return reader_->Detected(); }

  private:
    int fd_;
    std::string name_;
    bool owned_;
    std::unique_ptr<text::TextLineReader> reader_;
};

// Writes every line and its line end in a form (encoding, mark, line end) to a file
// descriptor, through a buffer. Unicode output shows a byte sequence that is not CP932 as
// U+FFFD.
class FdLineSink : public LineSink {
  public:
    FdLineSink(int fd, std::string name, text::TextForm form);
    ~FdLineSink() override;  // flushes, errors ignored: call Flush to see them
    FdLineSink(const FdLineSink&) = delete;
    FdLineSink& operator=(const FdLineSink&) = delete;
    bool WriteLine(const SjisString& line) override;
    int64_t SubstitutedLines() const override { return encoder_.Substituted(); }
    // Throws LineWriteError.
    void Flush();

  private:
    int fd_;
    std::string name_;
    text::TextEncoder encoder_;
    std::string buffer_;
};

// A file written under a temporary name "__#…" in the destination's folder; Commit puts it
// in place by rename (an existing file keeps its mode, a symbolic link keeps pointing to the
// replaced file); without Commit the temporary file is removed and the destination is left
// as it was.
class ReplacingFileSink : public LineSink {
  public:
    // Throws LineWriteError naming the destination when no temporary file can be made.
    ReplacingFileSink(const std::string& path, text::TextForm form);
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
    std::unique_ptr<text::RemovedOnSignal> onSignal_;
};

// Output lines gathered as one text joined by a line end (CR LF unless said), at most limit
// bytes.
class JoinedTextSink : public LineSink {
  public:
    explicit JoinedTextSink(size_t limit, text::LineEnd joint = text::LineEnd::CrLf)
        : limit_(limit), joint_(joint == text::LineEnd::CrLf ? "\r\n" : "\n") {}
    bool WriteLine(const SjisString& line) override;
    const SjisString& Text() const { return text_; }

  private:
    size_t limit_;
    std::string joint_;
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
