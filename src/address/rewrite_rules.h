#pragma once
// The user's rewrite lists applied to a city or to a town-and-blocks text.

#include <string>
#include <string_view>
#include <vector>

#include "settings/rule_files.h"
#include "text/sjis_string.h"

namespace zelmora::address {

enum class RewriteMode {
    City,           // CityRewriteRules, text as it stands
    TownAndBlocks,  // FullToHalf, TownRewriteRules, then every BlockWord becomes "-"
};

SjisString ApplyRewriteRules(std::string_view text, RewriteMode mode,
                             const settings::RuleSet& rules);

// Every occurrence of before that starts at a character start, left to right and without
// overlap, replaced by after; the replacement is not searched again. "" changes nothing.
SjisString ReplaceAllChars(std::string_view text, std::string_view before, std::string_view after);

}  // namespace zelmora::address
