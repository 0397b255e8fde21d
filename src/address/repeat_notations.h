#pragma once
// Repeat and range notations: members of a list or range that leave out a leading part
// they share with the first member are rewritten into their full form, so that
// 第１、２、３ reads as 第１、第２、第３. Works on the dictionary's full-width text.

#include <string>
#include <string_view>
#include <vector>

#include "settings/rule_files.h"
#include "text/sjis_string.h"

namespace zelmora::address {

// One notation as the rule set holds it: Connector, TAB, joiner, TAB, start items, TAB,
// repeat items, TAB, last items.
using RepeatNotation = std::vector<SjisString>;
using RepeatNotationList = std::vector<RepeatNotation>;

enum class MemberRole { Start, Repeat, Last };

// A notation cut into its parts; groups without items never match.
struct NotationGroups {
    SjisString connector;
    SjisString joiner;
    std::vector<SjisString> start, repeat, last;
};
NotationGroups SplitNotation(const RepeatNotation& notation);

// Whether member fits the item group. In the start role prefix receives the leading
// part that the following members leave out; in the other roles it is not touched.
bool MatchMember(std::string_view member, const std::vector<SjisString>& group, MemberRole role,
                 SjisString& prefix);

struct NotationRun {
    int start = -1;
    int end = -1;
    SjisString prefix;  // of the start member
};
// The first run from position a on: a start member, then members of the repeat or last
// group up to the last one that fits the last group.
NotationRun FindRun(const std::vector<SjisString>& members, const NotationGroups& notation, int a);
// Puts the prefix before the members start+1 .. end; true when that changed something.
bool ExtendRun(std::vector<SjisString>& members, const NotationRun& run);

SjisString ApplyRepeatNotations(std::string_view expression, const RepeatNotationList& notations);
SjisString ApplyRepeatNotations(std::string_view expression, const settings::RuleSet& rules);

}  // namespace zelmora::address
