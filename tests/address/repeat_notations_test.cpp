/*
 * Tests ApplyRepeatNotations, which rewrites a list such as 第１、２ into 第１、第２ under notations read
 * from ZEDOROR3.CFG. A notation has a connector, a joiner, and start, repeat and last groups of
 * "#"-separated items. In those items $ collects the prefix, 9 stands for full-width digits and A
 * for letters. The lower steps are also checked alone: MatchMember matches a member against one
 * group, and FindRun and ExtendRun find a run of members and give it the prefix. Further tests
 * cover loading from a file, the answers a rule set keeps between calls, and input that must
 * neither crash nor hang.
 */
#include "address/repeat_notations.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "text/encoding.h"
#include "text/fields.h"

namespace zelmora::address {
namespace {

using text::J;

// A notation as the session builds it from the five fields of a ZEDOROR3.CFG line (UTF-8
// here, items joined by "#").
RepeatNotation Notation(const char* connector, const char* joiner, const char* start,
                        const char* repeat, const char* last) {
    // A single tab separates each field from the next. The connector and joiner each take one
    // element, and each group takes one element per item.
    RepeatNotation rank = {J(connector), "\t", J(joiner), "\t"};
    const char* fields[] = {start, repeat, last};
    for (int f = 0; f < 3; ++f) {
        for (auto item : text::SplitFields(J(fields[f]), "#")) rank.emplace_back(item);
        // No tab follows the last group, so the notation ends with its last item.
        if (f < 2) rank.push_back("\t");
    }
    return rank;
}

struct NotationCase {
    const char* name;
    RepeatNotationList notations;
    const char* expression;
    const char* expected;
};

// The comparison is made in UTF-8 so that a failure prints readable text.
void Check(const NotationCase& c) {
    EXPECT_EQ(text::SjisToUtf8(ApplyRepeatNotations(J(c.expression), c.notations)), c.expected)
        << c.name;
}

// In 第１、２、３ the start member 第１ matches $#9, so $ collects the prefix 第. The following members ２
// and ３ match the repeat and last groups and get 第 put before them.
TEST(ApplyRepeatNotations, ListConnectorPrefixesTheFollowingMembers) {
    const RepeatNotation list = Notation("、", "、", "$#9", "9", "9");
    const NotationCase cases[] = {
        {"leading text goes into the prefix", {list}, "第１、２、３", "第１、第２、第３"},
        {"run ends at the last member that fits", {list}, "第１、２、北", "第１、第２、北"},
        {"two runs", {list}, "第１、２、東、第５、６", "第１、第２、東、第５、第６"},
        {"nothing to prefix", {list}, "１、２、３", "１、２、３"},
        {"start member alone", {list}, "第１", "第１"},
        {"empty pieces dropped only when changed", {list}, "第１、、２", "第１、第２"},
        {"no notations", {}, "第１、２・３", "第１、２・３"},
        {"start needs a literal before the first digit",
         {Notation("、", "、", "第#$#9", "9", "9")},
         "第１、２",
         "第１、２"},
        {"digit class takes － and ～ greedily",
         {Notation("、", "、", "9#－#$#9", "9", "9")},
         "２５－１、２",
         "２５－１、２"},
        {"last group ends with a word",
         {Notation("、", "、", "$#9", "9", "9#丁目")},
         "第１、２、３丁目、４",
         "第１、第２、第３丁目、４"},
        {"letters are matched in either width",
         {Notation("、", "、", "$#A", "A", "A")},
         "棟Ａ、B、ｃ",
         "棟Ａ、棟B、棟ｃ"},
    };
    for (const auto& c : cases) Check(c);
}

TEST(ApplyRepeatNotations, ListMembersAreCutOutsideBracketsOnly) {
    // Cut inside 「」 the last member would be ２「３ and never fit the last group.
    const NotationCase c = {"brackets",
                            {Notation("、", "、", "$#9", "9", "9#「#9#、#9#」")},
                            "第１、２「３、４」",
                            "第１、第２「３、４」"};
    Check(c);
}

TEST(ApplyRepeatNotations, OtherConnectorsRewriteEachMember) {
    const RepeatNotation dot = Notation("・", "、", "$#9", "9", "9");
    const NotationCase cases[] = {
        {"sub-members joined with the joiner", {dot}, "第１・２", "第１、第２"},
        {"each member on its own", {dot}, "第１・２、東３・４", "第１、第２、東３、東４"},
        {"・ becomes 、 without a run",
         {Notation("・", "、", "$#A", "A", "A")},
         "１・２",
         "１、２"},
        {"a member ending in 以外 is left alone",
         {dot},
         "第１・２以外、３・４",
         "第１・２以外、３、４"},
        {"range joiner",
         {Notation("～", "～", "$#9", "9#丁目", "9#丁目")},
         "第１～３丁目",
         "第１～第３丁目"},
        {"double-byte connector cuts",
         {Notation("－", "、", "$#9", "9", "9")},
         "第１－２",
         "第１、第２"},
        {"two single-byte characters never cut",
         {Notation("--", "、", "$#9", "9", "9")},
         "第１--２",
         "第１--２"},
        {"・ inside brackets is replaced as well",
         {Notation("・", "、", "$#A", "A", "A")},
         "１・２「３・４」",
         "１、２「３、４」"},
        // The list notation sees the member 北１、北２ as one member: not cut again.
        {"later notations see the members as earlier ones left them",
         {dot, Notation("、", "、", "$#9", "9", "9")},
         "北１・２、３",
         "北１、北２、３"},
    };
    for (const auto& c : cases) Check(c);
}

// Empty items made by doubled, leading or final # are passed over. With only empty items, ・ is
// still replaced by 、, but nothing gets a prefix.
TEST(ApplyRepeatNotations, EmptyItemsDoNotStallTheWalk) {
    const NotationCase cases[] = {
        {"doubled #", {Notation("、", "、", "$##9", "9", "9")}, "第１、２", "第１、第２"},
        {"final #", {Notation("、", "、", "$#9#", "9#", "9#")}, "第１、２", "第１、第２"},
        {"only empty items", {Notation("・", "、", "", "", "")}, "第１・２", "第１、２"},
        {"leading #", {Notation("・", "、", "#$#9", "#9", "#9")}, "第１・２", "第１、第２"},
    };
    for (const auto& c : cases) Check(c);
}

// A notation with only a connector and a joiner has no item groups, so no member can start a run
// and the text stays as it is.
TEST(ApplyRepeatNotations, NotationWithoutItemGroupsNeverMatches) {
    RepeatNotationList notations = {{J("、"), "\t", J("、"), "\t"}};
    EXPECT_EQ(ApplyRepeatNotations(J("第１、２"), notations), J("第１、２"));
}

// The prefix is written only by a start-role call, and it is written even when the match fails: 第１
// against 第#$#9 leaves 第. Other roles leave the "untouched" value alone.
TEST(MatchMember, WalksItemsGreedilyAndCollectsTheStartPrefix) {
    struct Case {
        const char* member;
        const char* group;
        MemberRole role;
        bool matches;
        const char* prefix;  // expected after a start-role call
    } cases[] = {
        {"第１", "$#9", MemberRole::Start, true, "第"},
        {"第１", "第#$#9", MemberRole::Start, false, "第"},
        {"１２３", "9", MemberRole::Repeat, true, ""},
        {"１丁目", "9#丁目", MemberRole::Last, true, ""},
        {"１丁目目", "9#丁目", MemberRole::Last, false, ""},
        {"１", "9#丁目", MemberRole::Last, false, ""},    // characters ran out before the last item
        {"丁目", "9#丁目", MemberRole::Last, false, ""},  // the first item never matched
        {"1", "9", MemberRole::Repeat, false, ""},        // half-width digits are not of the class
        {"－１～", "9", MemberRole::Repeat, true, ""},
        {"", "9", MemberRole::Repeat, false, ""},
        {"－１", "－#$#9", MemberRole::Start, true, "－"},  // the lead-in is collected
    };
    for (const auto& c : cases) {
        std::vector<SjisString> group;
        for (auto item : text::SplitFields(J(c.group), "#")) group.emplace_back(item);
        SjisString prefix = "untouched";
        EXPECT_EQ(MatchMember(J(c.member), group, c.role, prefix), c.matches)
            << c.member << " / " << c.group;
        if (c.role == MemberRole::Start)
            EXPECT_EQ(prefix, J(c.prefix)) << c.member << " / " << c.group;
        else
            EXPECT_EQ(prefix, "untouched");
    }
}

// Starting at index 0, 第１ begins a run, but 北 fits neither the repeat nor the last group, so that
// run is dropped. The next start is 南２ at index 2, whose run ends with ３丁目 at index 3. Searching
// from index 4, past the members, gives start -1.
TEST(FindRun, AbandonsARunWithoutEndAndLooksForANewStart) {
    NotationGroups groups = SplitNotation(Notation("、", "、", "$#9", "9", "9#丁目"));
    std::vector<SjisString> members = {J("第１"), J("北"), J("南２"), J("３丁目")};
    NotationRun run = FindRun(members, groups, 0);
    EXPECT_EQ(run.start, 2);
    EXPECT_EQ(run.end, 3);
    EXPECT_EQ(run.prefix, J("南"));
    EXPECT_TRUE(ExtendRun(members, run));
    EXPECT_EQ(members[3], J("南３丁目"));
    EXPECT_EQ(FindRun(members, groups, 4).start, -1);
}

// The file line is tab-separated with CRLF, in the same five-field layout that Notation builds.
TEST(ApplyRepeatNotations, ReadsNotationsAsTheRuleFileLoadsThem) {
    test::TempDir dir;
    dir.Write("ZEDOROR3.CFG", J("・\t、\t$#9\t9\t9\r\n"));
    EXPECT_EQ(ApplyRepeatNotations(J("第１・２・３"), settings::LoadRuleSet(dir.Path())),
              J("第１、第２、第３"));
}

// The rule set's form keeps its answers between calls: the same expression under other
// notations, and expressions that share a slot, still get their own answers.
TEST(ApplyRepeatNotations, KeptAnswersFollowTheRuleSetsNotations) {
    // The rule set keeps answers between calls, so changing its notations must change the answers.
    // Each pair of calls below compares the kept-answer path with a plain notation list.
    settings::RuleSet rules;
    rules.repeatNotations = {Notation("、", "、", "$#9", "9", "9")};
    EXPECT_EQ(ApplyRepeatNotations(J("第１、２"), rules), J("第１、第２"));
    rules.repeatNotations = {Notation("、", "、", "第#$#9", "9", "9")};
    EXPECT_EQ(ApplyRepeatNotations(J("第１、２"), rules), J("第１、２"));
    rules.repeatNotations.clear();
    EXPECT_EQ(ApplyRepeatNotations(J("第１、２"), rules), J("第１、２"));
    rules.repeatNotations = {Notation("、", "、", "$#9", "9", "9")};
    // In the second round the rule set can answer from what it kept, and the 3000 different
    // expressions per round mean some of them share a slot.
    for (int round = 0; round < 2; ++round)
        for (int n = 1; n <= 3000; ++n) {
            std::string expression = J("北") + std::to_string(n) + J("、２");
            ASSERT_EQ(ApplyRepeatNotations(expression, rules),
                      ApplyRepeatNotations(expression, rules.repeatNotations))
                << n;
        }
}

TEST(ApplyRepeatNotations, GarbageNotationsNeitherCrashNorHang) {
    std::string garbage;
    // 37 and 256 share no factor, so each run of 256 values of i gives every byte value once.
    for (int i = 0; i < 4000; ++i) garbage += static_cast<char>((i * 37) % 256);
    RepeatNotationList notations = {
        Notation("・", "、", "$#9", "9", "9"),
        {garbage, "\t", garbage, "\t", garbage, "\t", "9", "\t", garbage},
        {"\x81", "\t", "\x81", "\t", "\x81#", "\t", "\x82", "\t", "$"}};
    // No result is checked: the test passes if every call returns. Lone lead bytes such as \x81
    // leave double-byte characters unfinished.
    std::string expression = J("第１・２、") + garbage + J("、３");
    ApplyRepeatNotations(expression, notations);
    ApplyRepeatNotations(garbage, notations);
    ApplyRepeatNotations(std::string(20000, '\x81'), notations);
}

}  // namespace
}  // namespace zelmora::address
