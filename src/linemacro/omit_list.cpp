/*
 * Runs the copy omit list over a text, each pattern acting on what the one before left. Every
 * search goes through a character-boundary find, so a match never starts on the second byte of a
 * double-byte character. A pattern is classified by where its first "*" stands, and a search text
 * that would be empty leaves the text unchanged.
 */
#include "linemacro/omit_list.h"

#include "text/sjis.h"

namespace zelmora::linemacro {

namespace {

constexpr size_t npos = std::string::npos;

size_t Find(std::string_view text, std::string_view pattern, size_t from = 0) {
    return text::FindAtCharStart(text, pattern, from);
}

// Every occurrence of x removed, left to right in one pass.
SjisString RemoveEvery(std::string_view text, std::string_view x) {
    SjisString out;
    size_t from = 0;
    // After a match the search resumes past it, so matches never overlap: removing "aa" from "aaa"
    // leaves "a".
    for (size_t at; (at = Find(text, x, from)) != npos; from = at + x.size())
        out.append(text.substr(from, at - from));
    out.append(text.substr(from));
    return out;
}

SjisString ApplyPattern(std::string_view text, std::string_view p) {
    size_t star = p.find('*');
    // An empty pattern returns early; RemoveEvery with an empty x would find a match at the same
    // place forever.
    if (star == npos) return p.empty() ? SjisString(text) : RemoveEvery(text, p);
    if (star == 0) {
        std::string_view x = p.substr(1);
        size_t at = x.empty() ? npos : Find(text, x);
        if (at == npos) return SjisString(text);
        // Example "*-" on "1-2-3": the text from the first "-" on is "-2-3", and removing every
        // "-" leaves "23".
        return RemoveEvery(text.substr(at), x);
    }
    std::string_view a = p.substr(0, star);
    if (star == p.size() - 1) {
        size_t at = Find(text, a);
        return SjisString(at == npos ? text : text.substr(0, at));
    }
    std::string_view rest = p.substr(star + 1);
    std::string_view b = rest.substr(0, rest.find('*'));
    size_t at = Find(text, a);
    if (at == npos) return SjisString(text);
    size_t after = at + a.size();
    // B is searched only after the end of A, so with "(*)" on "a)(b)c" the ")" before "(" is not
    // taken: the result is "a)c".
    size_t end = b.empty() ? after : Find(text, b, after);
    if (end == npos) return SjisString(text);
    if (!b.empty()) end += b.size();
    // With B empty, as in "A**", end stays right after A and only the first A is removed.
    return SjisString(text.substr(0, at)).append(text.substr(end));
}

}  // namespace

SjisString ApplyOmitList(const std::vector<SjisString>& omitList, std::string_view text) {
    SjisString out(text);
    for (const auto& pattern : omitList) out = ApplyPattern(out, pattern);
    return out;
}

}  // namespace zelmora::linemacro
