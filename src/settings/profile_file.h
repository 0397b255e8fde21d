#pragma once
// The profile (INI) file functions: read one key, write one key, erase one section.
// Section and key names are compared without regard to ASCII letter case; every other
// line of the file is kept byte for byte; each write replaces the file atomically.
// Contents are CP932; path is a file-system path.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "text/sjis_string.h"

namespace zelmora::settings {

// A whole file read once, for callers that look up many keys.
class ProfileReader {
  public:
    explicit ProfileReader(const std::string& path);
    // The value as ReadProfileText gives it; nothing when the key is missing.
    std::optional<SjisString> Find(std::string_view section, std::string_view key) const;

  private:
    std::map<std::pair<std::string, std::string>, SjisString> values_;  // folded names
};

// The value of the first key of that name in the sections of that name (duplicate
// sections are read as one), trimmed of blanks, one pair of enclosing quotes removed;
// fallback when the file, the section or the key is missing.
SjisString ReadProfileText(const std::string& path, std::string_view section, std::string_view key,
                           std::string_view fallback = "");
// The value read as an integer: decimal, or hexadecimal after "0x", as far as it has
// digits; fallback when the key is missing, 0 when the value does not begin with a number.
long ReadProfileInt(const std::string& path, std::string_view section, std::string_view key,
                    long fallback = 0);

// Changes the first such key, or adds it at the end of the first such section, or adds
// the section at the end of the file (created when missing). Throws SettingsError when
// the file cannot be written or the value holds a line end.
void WriteProfileText(const std::string& path, std::string_view section, std::string_view key,
                      std::string_view value);
// Removes every section of that name with all its lines. Throws SettingsError when the
// file cannot be written; a missing file is left missing.
void EraseProfileSection(const std::string& path, std::string_view section);

}  // namespace zelmora::settings
