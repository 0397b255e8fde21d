/*
 * Applies the rule set's rewrite lists to a city or to a town-and-blocks text through
 * ReplaceAllChars, which replaces only text that begins at a character start; town text is folded
 * to half width first, and its block words become "-" after the town rules.
 */
#include "address/rewrite_rules.h"

#include "text/sjis.h"
#include "text/widths.h"

namespace zelmora::address {

namespace {

// Rules run in order, each on the previous one's output, so a later rule can match what an earlier
// one wrote.
SjisString ApplyRules(SjisString text, const std::vector<settings::RewriteRule>& rules) {
    // Most rules do not apply to a given text: it is copied only when one does.
    for (const auto& rule : rules)
        if (text::FindAtCharStart(text, rule.before) != std::string_view::npos)
            text = ReplaceAllChars(text, rule.before, rule.after);
    return text;
}

}  // namespace

SjisString ReplaceAllChars(std::string_view text, std::string_view before, std::string_view after) {
    size_t at = text::FindAtCharStart(text, before);
    if (at == std::string_view::npos) return SjisString(text);
    SjisString out;
    size_t done = 0;
    while (at != std::string_view::npos) {
        out.append(text.substr(done, at - done));
        out.append(after);
        done = at + before.size();
        // The search resumes after the replaced text in the input, so with before "aa" and after
        // "b", "aaa" gives "ba".
        at = text::FindAtCharStart(text, before, done);
    }
    out.append(text.substr(done));
    return out;
}

SjisString ApplyRewriteRules(std::string_view text, RewriteMode mode,
                             const settings::RuleSet& rules) {
    if (mode == RewriteMode::City) return ApplyRules(SjisString(text), rules.cityRewriteRules);
    SjisString result = ApplyRules(text::FullToHalf(text), rules.townRewriteRules);
    for (const auto& word : rules.blockWords)
        if (text::FindAtCharStart(result, word) != std::string_view::npos)
            result = ReplaceAllChars(result, word, "-");
    return result;
}

}  // namespace zelmora::address
