#pragma once
// A small parser for subcommand arguments: "--name value" options, "--flag" flags and
// positional arguments, in any order.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/usage.h"
#include "text/text_input.h"

namespace zelmora::cli {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Args {
  public:
    // The options of usage that show a value take one ("--dir DIR" or "--dir=DIR"); the
    // others are flags. Repeated value options keep every value. Anything else starting
    // with "--" is a UsageError.
    Args(const std::vector<std::string>& args, const Usage& usage);

    bool Has(const std::string& name) const { return flags_.count(name) || values_.count(name); }
    std::string Value(const std::string& name, const std::string& fallback = "") const;
    std::vector<std::string> Values(const std::string& name) const;
    const std::vector<std::string>& Positional() const { return positional_; }

  private:
    std::set<std::string> flags_;
    std::map<std::string, std::vector<std::string>> values_;
    std::vector<std::string> positional_;
};

// The dictionary folder: --dir when given, else the program folder.
std::string DictionaryFolderOption(const Args& args);

// --NAME as an encoding (utf-8, utf-8-bom, utf-16le, utf-16be, cp932); nullopt when not given.
std::optional<text::TextForm> EncodingOption(const Args& args, const std::string& name);

// The text of a command: what it reads (its arguments or standard input) is told apart as
// UTF-8 (with or without a mark), UTF-16 with a mark or CP932, with LF or CR LF line ends,
// and the answer goes out in the same form. --encoding forces the encoding of both,
// --output-encoding that of the answer; JSON output is UTF-8 whatever they say. When both
// UTF-8 and CP932 read the input, differently, UTF-8 is taken and standard error says so.
class TextCodec {
  public:
    // command names the command in notes on standard error.
    TextCodec(const Args& args, const char* command);
    // The form of text given as arguments (every text the command reads from the command line).
    void FromArguments(const std::vector<std::string>& texts);
    // Reads standard input in its form (told from its head); the next line as CP932, false at
    // the end. A line that cannot be read throws, naming it. Before it waits for input that
    // has not come yet, beforeWait runs (when set) and standard output is flushed.
    bool ReadLine(std::string& sjis);
    std::function<void()> beforeWait;
    // Argument text to CP932; throws UsageError naming what cannot be converted.
    std::string In(const std::string& text) const;
    // CP932 whose lines end with LF to the output's encoding and line ends (no mark).
    std::string Out(const std::string& sjis) const;
    // Writes text made by Out to standard output, the mark before the first.
    void Write(const std::string& encoded);
    // Out(sjis + LF), written.
    void PrintLine(const std::string& sjis) { Write(Out(sjis + "\n")); }
    const text::TextForm& OutputForm() const { return output_; }

  private:
    void Adopt(const text::Detection& detection, const char* what);

    std::string command_;
    std::optional<text::TextForm> forcedInput_, forcedOutput_;
    text::TextForm input_, output_;
    bool marked_ = false;
    std::unique_ptr<text::TextLineReader> stdin_;
};

}  // namespace zelmora::cli
