/*
 * Cuts the omit-list patterns out of a CP932 text. ApplyOmitList passes each pattern in turn to
 * ApplyPattern, applied to the text left by the pattern before it. ApplyPattern chooses a form by
 * where the first character-start "*" stands and hands plain removal to RemoveEvery. Every search
 * goes through Find, which matches only at character starts.
 */
#include "settings/omit_list.h"

#include "text/sjis.h"

namespace zelmora::settings {

namespace {

constexpr auto npos = std::string_view::npos;

size_t Find(std::string_view text, std::string_view pattern, size_t from = 0) {
    return text::FindAtCharStart(text, pattern, from);
}

// One left-to-right pass: what a removal leaves behind is not searched again.
SjisString RemoveEvery(std::string_view text, std::string_view pattern) {
    if (pattern.empty()) return SjisString(text);
    SjisString out;
    size_t from = 0;
    // Each search restarts just after the last removed match. For example, "aXXb" with "X" finds 1
    // (out "a", from 2), then finds 2 (from 3), then nothing, so the result is "ab".
    for (size_t at = Find(text, pattern); at != npos; at = Find(text, pattern, from)) {
        out.append(text.substr(from, at - from));
        from = at + pattern.size();
    }
    out.append(text.substr(from));
    return out;
}

// Position of the first "*" as a character (a "*" byte inside a double-byte character is
// not one).
size_t FirstStar(std::string_view pattern, size_t from = 0) {
    return Find(pattern, "*", from);
}

SjisString ApplyPattern(std::string_view text, std::string_view pattern) {
    size_t star = FirstStar(pattern);
    if (star == npos) return RemoveEvery(text, pattern);
    // The text before the first X is dropped by taking substr(at). For example, "12X34X5" with
    // "*X" finds X at 2, and RemoveEvery on "X34X5" gives "345".
    if (star == 0) {
        std::string_view x = pattern.substr(1);
        size_t at = Find(text, x);
        if (x.empty() || at == npos) return SjisString(text);
        return RemoveEvery(text.substr(at), x);
    }
    if (star == pattern.size() - 1) {
        size_t at = Find(text, pattern.substr(0, star));
        return SjisString(at == npos ? text : text.substr(0, at));
    }
    std::string_view a = pattern.substr(0, star);
    size_t second = FirstStar(pattern, star + 1);
    // B ends at a second "*", so anything after that star plays no part.
    std::string_view b = pattern.substr(star + 1, second == npos ? npos : second - star - 1);
    size_t p = Find(text, a);
    if (p == npos) return SjisString(text);
    // With an empty B, as in "A**", only the A match is removed.
    size_t q = b.empty() ? p + a.size() : Find(text, b, p + a.size());
    if (q == npos) return SjisString(text);
    // For example, "A*B" on "xAyyBz" gives p 1 and q 4, so the result is "x" + "z" = "xz".
    return SjisString(text.substr(0, p)) + SjisString(text.substr(q + b.size()));
}

}  // namespace

SjisString ApplyOmitList(std::string_view text, const std::vector<SjisString>& omitList) {
    SjisString result(text);
    for (const auto& pattern : omitList) result = ApplyPattern(result, pattern);
    return result;
}

}  // namespace zelmora::settings
