#pragma once
// Text as users hand it in: UTF-8 (with or without a byte-order mark), UTF-16 with a mark,
// or CP932, with LF or CR LF line ends. The form is told from the bytes themselves, the
// lines are read in it as CP932, and answers are written back in the same form.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "text/sjis_string.h"

namespace zelmora::text {

enum class TextEncoding { Utf8, Utf16Le, Utf16Be, Cp932 };
enum class LineEnd { Lf, CrLf };

struct TextForm {
    TextEncoding encoding = TextEncoding::Utf8;
    bool mark = false;  // a byte-order mark at the start (always there for UTF-16)
    LineEnd lineEnd = LineEnd::Lf;
};

struct Detection {
    TextForm form;
    // UTF-8 and CP932 both read the text, and read it differently: UTF-8 was taken.
    bool ambiguous = false;
    // Neither reading fits the text whole; the one that reads further was taken.
    bool unreadable = false;
    bool lineEndSeen = false;
};

// Gathers bytes piece by piece and tells their form. A mark decides the encoding; without
// one UTF-8 holds unless the bytes are not UTF-8 but are CP932, or are ASCII alone with
// CR LF line ends (as Windows programs save plain text). Line ends: CR LF when any line ends
// so (mixed ends are CR LF), LF when only LF is seen, else noLineEnd.
class FormDetector {
  public:
    // assumed: the encoding the bytes are known to be in (--encoding), so that UTF-16 line
    // ends are found without a mark.
    explicit FormDetector(std::optional<TextEncoding> assumed = std::nullopt);
    void Feed(std::string_view bytes);
    // complete: the bytes fed are the whole input (else a head, which may end mid-character).
    Detection Finish(bool complete, LineEnd noLineEnd) const;

  private:
    void Begin();
    void Scan(std::string_view bytes);
    void ScanUtf16(std::string_view bytes);

    std::optional<TextEncoding> assumed_;
    std::string start_;  // the first bytes, until the mark can be told
    bool started_ = false;
    std::optional<TextEncoding> marked_;
    bool utf16_ = false;
    bool utf16Be_ = false;
    bool nonAscii_ = false;
    int64_t line_ = 1;
    // UTF-8: continuation bytes still wanted, and the range the next one must fall in.
    int utf8Need_ = 0;
    unsigned char utf8Low_ = 0x80, utf8High_ = 0xBF;
    int64_t utf8BadLine_ = 0;
    const std::vector<bool>& cp932Pairs_;  // assigned two-byte codes
    bool cp932Lead_ = false;
    unsigned char cp932LeadByte_ = 0;
    int64_t cp932BadLine_ = 0;
    bool lastCr_ = false;
    int64_t crlf_ = 0, lf_ = 0;
    std::string oddByte_;  // UTF-16: half a unit left from the last piece
};

// The form of a whole text in memory.
Detection DetectTextForm(std::string_view bytes, LineEnd noLineEnd = LineEnd::Lf);
// LF when the text has LF line ends and none of CR LF; CR LF otherwise (and for none).
LineEnd ClipboardLineEnds(std::string_view sjis);

// Encoding names of the command line: utf-8, utf-8-bom, utf-16le, utf-16be, cp932 (also
// sjis, shift_jis; letter case not significant). The line end is left as the input has it.
std::optional<TextForm> ParseEncodingName(std::string_view name);
// "UTF-8", "UTF-8 with BOM", "UTF-16LE", "UTF-16BE", "CP932", as messages name them.
std::string EncodingLabel(const TextForm& form);

// A line that cannot be read in the input's encoding; what() is English, reason() says which
// way the line fails ("is not valid UTF-8", "holds a character CP932 cannot hold", ...).
struct TextInputError : std::runtime_error {
    TextInputError(int64_t line, const std::string& reason, std::string character = "");
    int64_t line;
    std::string reason;
    // "U+1F600" when the line is valid but holds a character CP932 cannot hold, else "".
    std::string character;
};

// One line of input (without its end) as CP932; throws TextInputError(lineNumber).
SjisString DecodeLine(std::string_view bytes, TextEncoding encoding, int64_t lineNumber);

// Writes CP932 text in a form: the mark before the first text, each LF of the text as the
// form's line end. A byte sequence that is not CP932 becomes U+FFFD (counted) in Unicode.
class TextEncoder {
  public:
    explicit TextEncoder(TextForm form) : form_(form) {}
    const TextForm& Form() const { return form_; }
    // Text whose lines end with LF; appends the encoded bytes to out.
    void Append(std::string_view sjis, std::string& out);
    std::string Encode(std::string_view sjis) {
        std::string out;
        Append(sjis, out);
        return out;
    }
    // One line (its own CR or LF bytes kept as they are) and the form's line end.
    void AppendLine(std::string_view sjis, std::string& out);
    // Calls of Append and AppendLine whose text held bytes that are not CP932.
    int64_t Substituted() const { return substituted_; }

  private:
    void AppendEncoded(std::string_view sjis, std::string& out);

    TextForm form_;
    bool marked_ = false;
    int64_t substituted_ = 0;
};

// Lines of a file descriptor in a detected (or forced) form, as CP932. A regular file is
// looked at whole before the first line; a pipe by its first 64 KiB (or up to its end, or
// by the whole lines it holds when no more is there yet, so that a program writing one
// line at a time is answered at once); a terminal by its first line.
class TextLineReader {
  public:
    // forced: the encoding (and mark) of --encoding; the line ends are still detected.
    // noLineEnd: the line end assumed when the input holds none.
    TextLineReader(int fd, std::optional<TextForm> forced, LineEnd noLineEnd);
    const Detection& Detected() const { return detection_; }
    // The next line without its end; false at the end. Throws TextInputError for a line
    // that cannot be read, std::system_error for a failed read.
    bool ReadLine(SjisString& line);
    int64_t LineNumber() const { return line_; }
    // A lone CR ends a line too (as in the window's text fields), not only LF and CR LF;
    // off, it stays in the line, as line macros read their files.
    bool loneCrEndsLine = false;
    // Called before a read that has to wait for more input (a command flushes its answers).
    std::function<void()> beforeWait;

  private:
    void Detect(std::optional<TextForm> forced, LineEnd noLineEnd);
    bool Fill();
    bool NextRaw(std::string& raw);

    int fd_;
    Detection detection_;
    std::string buffer_;
    size_t begin_ = 0;
    bool eof_ = false;
    int64_t line_ = 0;
    std::string raw_;
};

}  // namespace zelmora::text
