/*
 * Parses subcommand arguments against a usage description and settles the text encodings a command
 * reads and writes. Args sorts the usage's options into valued ones and flags, then walks the
 * arguments, collecting positional words, each option's values and the flags given. TextCodec
 * takes the input form from --encoding or from detection over the argument text or the head of
 * standard input, copies it to the output form and lets --output-encoding override that copy.
 * Adopt runs again each time a source is detected. Write emits any byte-order mark once, before
 * the first text that is not empty.
 */
#include "cli/args.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "cli/standard_output.h"
#include "files/program_folder.h"
#include "text/encoding.h"

namespace zelmora::cli {

Args::Args(const std::vector<std::string>& args, const Usage& usage) {
    std::set<std::string> valueOptions, flags;
    // An option whose value text is empty is a flag; any other takes a value.
    for (const UsagePart& part : usage)
        for (const Option& option : part.choices)
            (option.value.empty() ? flags : valueOptions).insert(option.name);
    bool onlyPositional = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A word counts as an option only when it starts with "--" and has a name after it;
        // others, such as "-x" or "list.txt", are positional.
        if (onlyPositional || a.size() < 3 || a.compare(0, 2, "--") != 0) {
            positional_.push_back(a);
            continue;
        }
        if (a == "--") {
            onlyPositional = true;
            continue;
        }
        // "--dir=/tmp" gives the name "dir" and the inline value "/tmp"; "--dir=" gives an empty
        // inline value that still counts as given.
        std::string name = a.substr(2);
        size_t eq = name.find('=');
        std::string inlineValue;
        bool hasInline = eq != std::string::npos;
        if (hasInline) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        if (valueOptions.count(name)) {
            if (!hasInline && i + 1 >= args.size())
                throw UsageError("--" + name + " needs a value");
            // Without "=" the next word is the value even when it starts with "--": "--dir
            // --general" stores "--general" as dir.
            values_[name].push_back(hasInline ? inlineValue : args[++i]);
        } else if (flags.count(name) && !hasInline) {
            flags_.insert(name);
        } else {
            throw UsageError("unknown option --" + name);
        }
    }
}

std::string Args::Value(const std::string& name, const std::string& fallback) const {
    auto it = values_.find(name);
    // The last value given wins: "--dir a --dir b" yields "b".
    return it == values_.end() ? fallback : it->second.back();
}

std::vector<std::string> Args::Values(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? std::vector<std::string>() : it->second;
}

std::string DictionaryFolderOption(const Args& args) {
    std::string dir = args.Value("dir");
    // An empty --dir counts as not given.
    if (dir.empty()) return files::ProgramFolder();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::optional<text::TextForm> EncodingOption(const Args& args, const std::string& name) {
    if (!args.Has(name)) return std::nullopt;
    std::string value = args.Value(name);
    std::optional<text::TextForm> form = text::ParseEncodingName(value);
    if (!form)
        throw UsageError("--" + name +
                         " takes utf-8, utf-8-bom, utf-16le, utf-16be or cp932, not " + value);
    return form;
}

TextCodec::TextCodec(const Args& args, const char* command)
    : command_(command),
      forcedInput_(EncodingOption(args, "encoding")),
      forcedOutput_(EncodingOption(args, "output-encoding")) {
    // An empty detection with no source sets both forms before anything is read; forced encodings
    // apply already, and no note is printed.
    Adopt(text::Detection{}, nullptr);
}

void TextCodec::Adopt(const text::Detection& detection, const char* what) {
    input_ = detection.form;
    if (forcedInput_) {
        // Only the encoding and the mark are forced; the line end stays as detected.
        input_.encoding = forcedInput_->encoding;
        input_.mark = forcedInput_->mark;
    } else if (detection.ambiguous && what) {
        std::fprintf(stderr,
                     "zelmora-cli %s: %s reads as UTF-8 and as CP932; taken as UTF-8 (give "
                     "--encoding cp932 for the other)\n",
                     command_.c_str(), what);
    }
    // The answer mirrors the input form unless --output-encoding overrides it.
    output_ = input_;
    if (forcedOutput_) {
        output_.encoding = forcedOutput_->encoding;
        output_.mark = forcedOutput_->mark;
    }
}

void TextCodec::FromArguments(const std::vector<std::string>& texts) {
    text::FormDetector detector;
    // Each argument is fed as its own LF-ended line.
    for (const auto& t : texts) detector.Feed(t + "\n");
    text::Detection detection = detector.Finish(true, text::LineEnd::Lf);
    // Arguments have no line ends of their own, nor marks; the answer goes to a terminal.
    detection.form.lineEnd = text::LineEnd::Lf;
    detection.form.mark = false;
    Adopt(detection, "the argument text");
}

bool TextCodec::ReadLine(std::string& sjis) {
    // The reader is made on the first call, so standard input is examined, and Adopt runs for it,
    // only when a line is asked for.
    if (!stdin_) {
        stdin_ =
            std::make_unique<text::TextLineReader>(STDIN_FILENO, forcedInput_, text::LineEnd::Lf);
        Adopt(stdin_->Detected(), "standard input");
        // As the window's address field reads it: a list saved with CR line ends is a list.
        stdin_->loneCrEndsLine = true;
        // Answers go out when input has to be waited for: a program asking one line at a
        // time gets each answer at once, a list is written in large pieces.
        stdin_->beforeWait = [this] {
            // The caller's hook runs before the flush, so the answers it writes leave in the same
            // flush.
            if (beforeWait) beforeWait();
            std::fflush(stdout);
        };
    }
    try {
        return stdin_->ReadLine(sjis);
    } catch (const text::TextInputError& e) {
        // The decoding error is raised again with the line number and the encoding it was read as.
        throw std::runtime_error("standard input: line " + std::to_string(e.line) + " " + e.reason +
                                 " (read as " + text::EncodingLabel(input_) +
                                 "; --encoding names another)");
    }
}

std::string TextCodec::In(const std::string& text) const {
    // Arguments cannot hold UTF-16; they are read as UTF-8 then.
    text::TextEncoding encoding = input_.encoding == text::TextEncoding::Cp932
                                      ? text::TextEncoding::Cp932
                                      : text::TextEncoding::Utf8;
    try {
        return text::DecodeLine(text, encoding, 1);
    } catch (const text::TextInputError& e) {
        // The message is CP932, as every message of the commands.
        std::string shown = encoding == text::TextEncoding::Cp932
                                ? text
                                : text::Utf8ToSjis(text, text::Unmappable::Substitute);
        throw UsageError("'" + shown + "' " + e.reason);
    }
}

std::string TextCodec::Out(const std::string& sjis) const {
    text::TextForm form = output_;
    form.mark = false;
    return text::TextEncoder(form).Encode(sjis);
}

void TextCodec::Write(const std::string& encoded) {
    // The first text that is not empty decides the mark; empty writes leave marked_ unset.
    if (!marked_ && !encoded.empty()) {
        marked_ = true;
        if (output_.mark || output_.encoding == text::TextEncoding::Utf16Le ||
            output_.encoding == text::TextEncoding::Utf16Be) {
            text::TextForm form = output_;
            std::string mark = text::TextEncoder(form).Encode("");
            WriteOut(mark);
        }
    }
    WriteOut(encoded);
}

}  // namespace zelmora::cli
