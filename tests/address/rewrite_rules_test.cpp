/*
 * Checks ApplyRewriteRules in both of its modes against rule sets built from explicit lists, one
 * table of named cases per mode. City mode runs the city rules over the text exactly as given.
 * Town-and-blocks mode first brings the text to a half-width normal form, then applies the town
 * rules, then turns each block word into "-". Each case streams its name into the failure message,
 * so a failing row can be found in the table.
 */
#include "address/rewrite_rules.h"

#include <gtest/gtest.h>

#include "text/encoding.h"

namespace zelmora::address {
namespace {

using settings::RewriteRule;
using settings::RuleSet;
using text::J;

// Lists as the rule set holds them: town rules and block words already in half-width form.
RuleSet WithLists(std::vector<RewriteRule> city, std::vector<RewriteRule> town,
                  std::vector<std::string> blockWords) {
    // Only these three lists are set and the rest of the RuleSet stays default-constructed, so
    // each case depends on nothing but the lists it passes.
    RuleSet rules;
    rules.cityRewriteRules = std::move(city);
    rules.townRewriteRules = std::move(town);
    rules.blockWords = std::move(blockWords);
    return rules;
}

// Each rule replaces every match, scanning left to right and resuming after the inserted text. So
// ＡＡ→Ｂ on ＡＡＡ replaces the first pair and leaves the third Ａ, giving ＢＡ. 市→市市 on 市原市 ends after
// two replacements instead of looping on its own output.
TEST(ApplyRewriteRules, CityModeReplacesEveryOccurrenceInListOrder) {
    struct Case {
        const char* name;
        std::vector<RewriteRule> rules;
        const char* text;
        const char* expected;
    } cases[] = {
        {"plain", {{J("大字"), ""}}, "大字本町大字", "本町"},
        {"empty before has no effect", {{"", J("字")}}, "本町", "本町"},
        {"after holding before does not loop", {{J("市"), J("市市")}}, "市原市", "市市原市市"},
        {"later rules see earlier results",
         {{J("ヶ"), J("ケ")}, {J("竜ケ崎"), J("龍ケ崎")}},
         "竜ヶ崎市",
         "龍ケ崎市"},
        {"left to right without overlap", {{J("ＡＡ"), J("Ｂ")}}, "ＡＡＡ", "ＢＡ"},
        {"only at character starts", {{J("ｱ"), J("ア")}}, "鯵ｱ", "鯵ア"},  // 鯵 ends in 0xB1
        {"no full-width conversion", {{J("1"), J("一")}}, "１市", "１市"},
    };
    for (const auto& c : cases) {
        // The town list and block words are left empty, so only the city rules can change the
        // text.
        RuleSet rules = WithLists(c.rules, {}, {});
        EXPECT_EQ(ApplyRewriteRules(J(c.text), RewriteMode::City, rules), J(c.expected)) << c.name;
    }
}

// Block words are replaced in list order. With shortFirst, 番 comes before 番地, so 番 takes the first
// character of 番地 and leaves 地 behind: ３丁目５番地１２号 becomes 3-5-地12-.
TEST(ApplyRewriteRules, TownModeNormalisesThenRewritesThenMarksBlockWords) {
    const std::vector<std::string> blocks = {J("丁目"), J("番地"), J("番"), J("号")};
    const std::vector<std::string> shortFirst = {J("丁目"), J("番"), J("番地"), J("号")};
    struct Case {
        const char* name;
        std::vector<RewriteRule> rules;
        std::vector<std::string> blockWords;
        const char* text;
        const char* expected;
    } cases[] = {
        {"block word", {}, {J("丁目")}, "大通西５丁目", "大通西5-"},
        {"all block words", {}, blocks, "３丁目５番地１２号", "3-5-12-"},
        {"order of block words matters", {}, shortFirst, "３丁目５番地１２号", "3-5-地12-"},
        {"no lists: only the normal form", {}, {}, "がっこう１－２", "ｶﾞｯｺｳ1-2"},
        {"rules act on the normal form", {{J("ｶﾞｯｺｳ"), J("ｶﾞｸｴﾝ")}}, {}, "ガッコウ前", "ｶﾞｸｴﾝ前"},
        {"empty block word is skipped", {}, {"", J("丁目")}, "１丁目", "1-"},
        {"block word after the rules", {{J("ﾁｮｳﾒ"), J("丁目")}}, {J("丁目")}, "２チョウメ", "2-"},
    };
    for (const auto& c : cases) {
        // The city list holds 大字→x, but no text here contains 大字. The expected outputs therefore
        // come from the town list and block words alone.
        RuleSet rules = WithLists({{J("大字"), "x"}}, c.rules, c.blockWords);
        EXPECT_EQ(ApplyRewriteRules(J(c.text), RewriteMode::TownAndBlocks, rules), J(c.expected))
            << c.name;
    }
}

// A default RuleSet has empty lists, and city mode does no width conversion, so the full-width １
// comes back unchanged.
TEST(ApplyRewriteRules, CityModeLeavesTextUnchangedWithEmptyLists) {
    RuleSet rules;
    EXPECT_EQ(ApplyRewriteRules(J("札幌市中央区１"), RewriteMode::City, rules),
              J("札幌市中央区１"));
}

}  // namespace
}  // namespace zelmora::address
