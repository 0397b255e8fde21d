#pragma once
// A small parser for subcommand arguments: "--name value" options, "--flag" flags and
// positional arguments, in any order.

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelmora::cli {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Args {
  public:
    // valueOptions take a value ("--dir DIR" or "--dir=DIR"); flags take none. Repeated
    // value options keep every value. Anything else starting with "--" is a UsageError.
    Args(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
         const std::set<std::string>& flags);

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

// Terminal text: "utf-8" (default) or "cp932" from --encoding. Converts at the edge.
class TextCodec {
  public:
    explicit TextCodec(const Args& args);
    // Input text to CP932; throws UsageError naming what cannot be converted.
    std::string In(const std::string& text) const;
    // CP932 to the output encoding.
    std::string Out(const std::string& sjis) const;

  private:
    bool utf8_ = true;
};

}  // namespace zelmora::cli
