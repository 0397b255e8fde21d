#include "cli/args.h"

#include <cctype>

#include "text/encoding.h"
#include "text/service.h"

namespace zelmora::cli {

Args::Args(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
           const std::set<std::string>& flags) {
    bool onlyPositional = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (onlyPositional || a.size() < 3 || a.compare(0, 2, "--") != 0) {
            positional_.push_back(a);
            continue;
        }
        if (a == "--") {
            onlyPositional = true;
            continue;
        }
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
    return it == values_.end() ? fallback : it->second.back();
}

std::vector<std::string> Args::Values(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? std::vector<std::string>() : it->second;
}

std::string DictionaryFolderOption(const Args& args) {
    std::string dir = args.Value("dir");
    if (dir.empty()) return text::ProgramFolder();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

TextCodec::TextCodec(const Args& args) {
    std::string encoding = args.Value("encoding", "utf-8");
    for (char& c : encoding) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (encoding == "cp932" || encoding == "sjis" || encoding == "shift_jis")
        utf8_ = false;
    else if (encoding != "utf-8" && encoding != "utf8")
        throw UsageError("--encoding takes utf-8 or cp932, not " + encoding);
}

std::string TextCodec::In(const std::string& text) const {
    if (!utf8_) return text;
    try {
        return text::Utf8ToSjis(text);
    } catch (const text::EncodingError&) {
        throw UsageError("'" + text::Utf8ToSjis(text, text::Unmappable::Substitute) +
                         "' holds a character that Shift_JIS (CP932) cannot hold");
    }
}

std::string TextCodec::Out(const std::string& sjis) const {
    return utf8_ ? text::SjisToUtf8(sjis) : sjis;
}

}  // namespace zelmora::cli
