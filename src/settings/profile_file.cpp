/*
 * Reads and edits INI-style profile files of CP932 text, keeping each unchanged line byte for
 * byte. SplitKeepingEnds splits the content into lines that remember their own line ends. Parse
 * classifies each trimmed line as section header, key or other, and names are compared after Fold.
 * Reading builds a ProfileReader map in one pass. Writing finds the key or section in the line
 * list, edits or inserts lines, then Joins them and passes the result to ReplaceFile. Quote makes
 * a value that read-time trimming or unquoting would change read back as written.
 */
#include "settings/profile_file.h"

#include <cerrno>
#include <optional>
#include <vector>

#include "settings/atomic_file.h"
#include "settings/settings_error.h"
#include "settings/settings_file_read.h"
#include "text/encoding.h"
#include "text/sjis.h"

namespace zelmora::settings {

namespace {

constexpr std::string_view kBlanks = " \t";

// One line of the file, with the line end it had ("" for a last line without one).
struct Line {
    std::string_view body;
    std::string_view end;
};

enum class Kind { Other, Section, Key };

struct Parsed {
    Kind kind = Kind::Other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // key value, trimmed
};

std::vector<Line> SplitKeepingEnds(std::string_view content) {
    std::vector<Line> lines;
    size_t start = 0;
    for (size_t i = 0; i < content.size(); ++i) {
        char c = content[i];
        if (c != '\r' && c != '\n') continue;
        // CR LF is one line end of two bytes, and a lone CR or LF is one byte. For example,
        // "a\r\nb\n" gives {"a","\r\n"} and {"b","\n"}, with no empty line after the last.
        size_t endLength = (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ? 2 : 1;
        lines.push_back({content.substr(start, i - start), content.substr(i, endLength)});
        i += endLength - 1;
        start = i + 1;
    }
    // Only text after the last line end forms a line without an end.
    if (start < content.size()) lines.push_back({content.substr(start), {}});
    return lines;
}

std::string_view Trim(std::string_view s) {
    size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    size_t last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

Parsed Parse(std::string_view body) {
    std::string_view s = Trim(body);
    if (s.empty() || s.front() == ';') return {};
    if (s.front() == '[') {
        // The last "]" closes the header, so "[a]b]" names "a]b" and "[ x ]" names "x".
        size_t close = s.rfind(']');
        if (close == std::string_view::npos) return {};  // a broken header names nothing
        return {Kind::Section, Trim(s.substr(1, close - 1)), {}};
    }
    // The first "=" splits the line, so "k = a=b" gives the name "k" and the value "a=b".
    size_t equals = s.find('=');
    if (equals == std::string_view::npos) return {};
    std::string_view name = Trim(s.substr(0, equals));
    if (name.empty()) return {};
    return {Kind::Key, name, Trim(s.substr(equals + 1))};
}

// ASCII letters fold to upper case; only at character starts, never inside a CP932
// character.
std::string Fold(std::string_view name) {
    std::string out(name);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = out[i];
        // The second byte of a double-byte character may fall in the range 'a' to 'z', so it is
        // skipped and not folded.
        if (text::IsLeadByte(c)) {
            ++i;
        } else if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 32);
        }
    }
    return out;
}

bool SameName(std::string_view a, std::string_view b) {
    return Fold(a) == Fold(b);
}

std::string_view Unquote(std::string_view value) {
    // The same quote must stand at both ends, and a lone quote character is kept.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// A value that reading would change (blanks at an end, enclosing quotes) is quoted.
std::string Quote(std::string_view value) {
    // For example, " a" is written as "\" a\"", and "'x'" is written as "\"'x'\"" so that reading
    // gives "'x'" back. An empty value is never quoted.
    bool needs = !value.empty() &&
                 (kBlanks.find(value.front()) != std::string_view::npos ||
                  kBlanks.find(value.back()) != std::string_view::npos || Unquote(value) != value);
    if (!needs) return std::string(value);
    std::string quoted(1, '"');
    quoted.append(value).push_back('"');
    return quoted;
}

// New lines take the first line end found in the file, so a LF file stays LF. Without any line
// end, CR LF is used.
std::string_view NewLineEnd(const std::vector<Line>& lines) {
    for (const auto& line : lines)
        if (!line.end.empty()) return line.end;
    return "\r\n";
}

std::string Join(const std::vector<Line>& lines) {
    std::string out;
    for (const auto& line : lines) {
        out.append(line.body);
        out.append(line.end);
    }
    return out;
}

// Index of the first key line of that name inside a section of that name.
std::optional<size_t> FindKey(const std::vector<Line>& lines, std::string_view section,
                              std::string_view key) {
    bool inside = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        Parsed p = Parse(lines[i].body);
        // Each header switches the search on or off, so a later section of the same name is
        // searched again. Keys before the first header never match.
        if (p.kind == Kind::Section) inside = SameName(p.name, section);
        if (inside && p.kind == Kind::Key && SameName(p.name, key)) return i;
    }
    return std::nullopt;
}

// Index after the last non-blank line of the first section of that name.
std::optional<size_t> EndOfSection(const std::vector<Line>& lines, std::string_view section) {
    std::optional<size_t> end;
    for (size_t i = 0; i < lines.size(); ++i) {
        Parsed p = Parse(lines[i].body);
        if (p.kind == Kind::Section) {
            // The search stops at the header after the first matching section. Blank lines at its
            // end are left out, so an added key follows the last key or comment line. An empty
            // section gives the index after its header.
            if (end) return end;
            if (SameName(p.name, section)) end = i + 1;
        } else if (end && !Trim(lines[i].body).empty()) {
            end = i + 1;
        }
    }
    return end;
}

void CheckSingleLine(const std::string& path, std::string_view text) {
    // The explicit length of 3 keeps the NUL as one of the searched characters.
    if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw SettingsError(text::J("設定の値に改行文字は使えません: ") +
                            text::Utf8ToSjis(path, text::Unmappable::Substitute));
}

}  // namespace

ProfileReader::ProfileReader(const std::string& path) {
    std::string content;
    // A missing or refused file leaves the map empty, so every Find gives nothing.
    if (ReadSettingsFile(path, content) != SettingsRead::Read) return;
    std::string section;
    bool inSection = false;
    for (const auto& line : SplitKeepingEnds(content)) {
        Parsed p = Parse(line.body);
        if (p.kind == Kind::Section) {
            section = Fold(p.name);
            inSection = true;
        } else if (p.kind == Kind::Key && inSection) {
            // emplace keeps an existing entry, so the first key of a name wins across duplicate
            // sections. This agrees with FindKey, which writes to the first such key.
            values_.emplace(std::make_pair(section, Fold(p.name)), SjisString(Unquote(p.value)));
        }
    }
}

std::optional<SjisString> ProfileReader::Find(std::string_view section,
                                              std::string_view key) const {
    auto it = values_.find({Fold(section), Fold(key)});
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

SjisString ReadProfileText(const std::string& path, std::string_view section, std::string_view key,
                           std::string_view fallback) {
    return ProfileReader(path).Find(section, key).value_or(SjisString(fallback));
}

long ReadProfileInt(const std::string& path, std::string_view section, std::string_view key,
                    long fallback) {
    auto value = ProfileReader(path).Find(section, key);
    if (!value) return fallback;
    std::string_view s = *value;
    bool negative = !s.empty() && s.front() == '-';
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
    int base = 10;
    // "0x" alone is read as decimal: "0" is taken and "x" stops the scan, giving 0.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    unsigned long result = 0;
    for (char c : s) {
        int digit = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : 99;
        // The scan stops at the first character that is not a digit of the base. For example,
        // "12ab" gives 12, and "0x1G" gives 1.
        if (digit >= base) break;
        result = result * base + digit;  // wraps on overflow; only zero or not matters
        // The magnitude is held at 0x7FFFFFFF, so the result stays within 32-bit long range after
        // the sign is applied.
        if (result > 0x7FFFFFFF) result = 0x7FFFFFFF;
    }
    long n = static_cast<long>(result);
    return negative ? -n : n;
}

void WriteProfileText(const std::string& path, std::string_view section, std::string_view key,
                      std::string_view value) {
    // All three strings are checked before the file is read, so a bad one throws with the file
    // untouched.
    CheckSingleLine(path, section);
    CheckSingleLine(path, key);
    CheckSingleLine(path, value);
    std::string content;
    // a missing file is created; one refused for reading is never replaced
    if (ReadSettingsFile(path, content) == SettingsRead::Refused)
        throw SettingsError(WriteFailureMessage(path, EINVAL));
    auto lines = SplitKeepingEnds(content);
    std::string_view eol = NewLineEnd(lines);
    std::string entry = std::string(key) + "=" + Quote(value);
    std::string header = std::string(1, '[').append(section).append("]");

    if (auto at = FindKey(lines, section, key)) {
        // Parse trims the stored value before this comparison. When it already equals the new
        // value, the file is not rewritten.
        if (Unquote(Parse(lines[*at].body).value) == value) return;  // nothing to change
        // The whole body is replaced, so the key is written as the caller spells it and
        // indentation is lost. The line end is kept.
        lines[*at].body = entry;
    } else if (auto end = EndOfSection(lines, section)) {
        // When the section's last line ends the file without a line end, it gets one before the
        // key is inserted after it.
        if (lines[*end - 1].end.empty()) lines[*end - 1].end = eol;
        lines.insert(lines.begin() + *end, Line{entry, eol});
    } else {
        if (!lines.empty() && lines.back().end.empty()) lines.back().end = eol;
        lines.push_back({header, eol});
        lines.push_back({entry, eol});
    }
    ReplaceFile(path, Join(lines));
}

void EraseProfileSection(const std::string& path, std::string_view section) {
    std::string content;
    if (ReadSettingsFile(path, content) != SettingsRead::Read) return;
    auto lines = SplitKeepingEnds(content);
    std::vector<Line> kept;
    bool erasing = false;
    for (const auto& line : lines) {
        Parsed p = Parse(line.body);
        // Lines before the first header are always kept. Each header decides whether it and its
        // lines go, so every section of the name is removed.
        if (p.kind == Kind::Section) erasing = SameName(p.name, section);
        if (!erasing) kept.push_back(line);
    }
    // When no line was dropped, the file is not rewritten.
    if (kept.size() == lines.size()) return;
    ReplaceFile(path, Join(kept));
}

}  // namespace zelmora::settings
