/*
 * Gives list and range members back the leading part they share with an earlier member. The
 * notations are cut into groups, the expression is cut at 、 outside 「」, and each notation runs in
 * turn: a 、 connector works across members, any other connector within each member. FindRun finds
 * a start member, whose leading part becomes the prefix, and the members that continue it;
 * ExtendRun prepends that prefix to them.
 */
#include "address/repeat_notations.h"

#include "address/rewrite_rules.h"
#include "text/encoding.h"
#include "text/sjis.h"
#include "text/widths.h"

namespace zelmora::address {

using text::J;

namespace {

const SjisString kTab = "\t";

size_t CharLength(std::string_view text, size_t i) {
    // A lead byte in the last position has no partner, so it counts as one byte and the scan never
    // steps past the end.
    return (text::IsLeadByte(text[i]) && i + 1 < text.size()) ? 2 : 1;
}

std::string_view CharAt(std::string_view text, size_t i) {
    return text.substr(i, CharLength(text, i));
}

// Pieces of text cut at a separator character outside 「」; the brackets stay in their
// piece and empty pieces are dropped. A separator is compared with one character at a
// time, so one made of two single-byte characters never cuts.
std::vector<SjisString> CutOutsideBrackets(std::string_view text, std::string_view separator) {
    static const SjisString& open = J("「");
    static const SjisString& close = J("」");
    std::vector<SjisString> pieces;
    SjisString piece;
    bool inside = false;
    for (size_t i = 0; i < text.size(); i += CharLength(text, i)) {
        std::string_view c = CharAt(text, i);
        // The bracket state is updated before the separator test, so the brackets stay in their
        // piece; a single 」 closes even after two 「.
        if (c == open) inside = true;
        if (c == close) inside = false;
        if (!inside && c == separator) {
            if (!piece.empty()) pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            piece.append(c);
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

bool IsDigitClass(std::string_view c) {
    if (c.size() != 2) return false;
    // The two bytes are read as one big-endian code and compared with the full-width digit range;
    // the full-width dash and wave count too, so every character of a range such as １～３ fits "9".
    unsigned code = (static_cast<unsigned char>(c[0]) << 8) | static_cast<unsigned char>(c[1]);
    static const SjisString& dash = J("－");
    static const SjisString& wave = J("～");
    return (code >= 0x824F && code <= 0x8258) || c == dash || c == wave;  // ０..９
}

bool IsLetter(std::string_view c) {
    SjisString half = text::FullToHalf(c);
    if (half.size() != 1) return false;
    char u = half[0];
    if (u >= 'a' && u <= 'z') u -= 32;
    return u >= 'A' && u <= 'Z';
}

// Bytes of member at pos that one match of item takes; 0 when it does not match.
size_t MatchItem(std::string_view member, size_t pos, const SjisString& item) {
    if (pos >= member.size()) return 0;
    std::string_view c = CharAt(member, pos);
    if (item == "9") return IsDigitClass(c) ? c.size() : 0;
    if (item == "A") return IsLetter(c) ? c.size() : 0;
    return member.compare(pos, item.size(), item) == 0 ? item.size() : 0;
}

// Start role: the part of the member before its first digit-class character (or first
// letter), when the group's first "9" or "A" after its first item asks for one.
size_t LeadingPartLength(std::string_view member, const std::vector<SjisString>& group) {
    // The first item is never the one looked for; when no character of the wanted class is found,
    // the whole member is the leading part.
    for (size_t k = 1; k < group.size(); ++k) {
        if (group[k] != "9" && group[k] != "A") continue;
        auto wanted = group[k] == "9" ? IsDigitClass : IsLetter;
        size_t i = 0;
        while (i < member.size() && !wanted(CharAt(member, i))) i += CharLength(member, i);
        return i;
    }
    return 0;
}

}  // namespace

NotationGroups SplitNotation(const RepeatNotation& notation) {
    NotationGroups groups;
    // Example: {"、", TAB, "、", TAB, "9", TAB, "9", TAB, "9"} gives connector and joiner 、 and the
    // groups {"9"}, {"9"} and {"9"}; entries 1 and 3 are not checked, and items after a third TAB
    // are ignored.
    if (notation.size() < 5) return groups;  // no item groups: never matches
    groups.connector = notation[0];
    groups.joiner = notation[2];
    std::vector<SjisString>* target[] = {&groups.start, &groups.repeat, &groups.last};
    size_t g = 0;
    for (size_t i = 4; i < notation.size(); ++i) {
        if (notation[i] == kTab) {
            if (++g == 3) break;
        } else if (!notation[i].empty()) {
            target[g]->push_back(notation[i]);  // an empty item ("##") is skipped
        }
    }
    return groups;
}

bool MatchMember(std::string_view member, const std::vector<SjisString>& group, MemberRole role,
                 SjisString& prefix) {
    bool collecting = role == MemberRole::Start;
    size_t pos = 0;
    if (collecting) {
        pos = LeadingPartLength(member, group);
        // prefix is written before the empty-group test, so in the start role it changes even when
        // the member cannot match.
        prefix.assign(member.substr(0, pos));
    }
    if (group.empty()) return false;
    size_t item = 0, count = 0;
    // An item matches as many characters in a row as it can; after at least one match it hands
    // over to the next item, and only the last item may reach the member's end. Example, repeat
    // role, group {"A","9"}, member Ａ１: Ａ fits A, １ does not, so 9 takes over and fits １, and the
    // member ends on the last item: true.
    for (;;) {
        const SjisString& current = group[item];
        bool isLast = item + 1 == group.size();
        // A "$" ends the part copied into prefix; as the last item it asks that the member be used
        // up.
        if (current == "$") {
            collecting = false;
            if (isLast) return pos == member.size();
            ++item;
            continue;
        }
        if (pos == member.size()) return isLast && count > 0;
        if (size_t n = MatchItem(member, pos, current); n > 0) {
            if (collecting) prefix.append(member.substr(pos, n));
            pos += n;
            ++count;
        } else if (count > 0 && !isLast) {
            ++item;
            count = 0;
        } else {
            return false;
        }
    }
}

NotationRun FindRun(const std::vector<SjisString>& members, const NotationGroups& notation, int a) {
    NotationRun run;
    bool inRun = false;
    SjisString prefix;
    // A start with no later member fitting the last group leaves end at -1, which callers take as
    // no run.
    for (int i = a; i < static_cast<int>(members.size()); ++i) {
        if (!inRun) {
            if (MatchMember(members[i], notation.start, MemberRole::Start, prefix)) {
                run.start = i;
                run.end = -1;
                run.prefix = prefix;
                inRun = true;
            }
            continue;
        }
        bool repeat = MatchMember(members[i], notation.repeat, MemberRole::Repeat, prefix);
        // end moves to each member that fits the last group, so the run ends at the final such
        // member before one that fits neither, or at the list's end.
        bool last = MatchMember(members[i], notation.last, MemberRole::Last, prefix);
        if (last) run.end = i;
        if (repeat || last) continue;
        if (run.end >= 0) break;
        inRun = false;  // abandoned: look for a new start after this member
    }
    return run;
}

bool ExtendRun(std::vector<SjisString>& members, const NotationRun& run) {
    if (run.end <= run.start || run.prefix.empty()) return false;
    for (int i = run.start + 1; i <= run.end; ++i) members[i] = run.prefix + members[i];
    return true;
}

namespace {

bool ApplyToList(std::vector<SjisString>& members, const NotationGroups& notation) {
    bool changed = false;
    for (int a = 0;;) {
        NotationRun run = FindRun(members, notation, a);
        if (run.start < 0 || run.end < 0) break;
        changed |= ExtendRun(members, run);
        // Runs in the list never overlap: the next search starts after this run's end, even when
        // this run changed nothing.
        a = run.end + 1;
    }
    return changed;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    size_t at = text.size() - suffix.size();
    return text.substr(at) == suffix && (at == 0 || !text::IsTrailByte(text, at + 1));
}

// One member cut at the connector; true when it changed.
bool ApplyToMember(SjisString& member, const NotationGroups& notation) {
    static const SjisString &except = J("以外"), &dot = J("・"), &comma = J("、");
    if (EndsWith(member, except)) return false;
    bool changed = false;
    std::vector<SjisString> parts = CutOutsideBrackets(member, notation.connector);
    bool applied = false;
    for (int a = 0;;) {
        NotationRun run = FindRun(parts, notation, a);
        if (run.start < 0 || run.end < 0) break;
        applied |= ExtendRun(parts, run);
        // Here the next search starts just after this run's start, so a part this run has just
        // extended may start a new run.
        a = run.start + 1;
    }
    // Only a changed member is rejoined, with the joiner; an untouched one keeps its own
    // connectors and the empty pieces that cutting dropped.
    if (applied) {
        SjisString joined;
        for (size_t i = 0; i < parts.size(); ++i) joined += (i ? notation.joiner : "") + parts[i];
        member = std::move(joined);
        changed = true;
    }
    // Every ・ becomes 、 whether or not a run applied; the member is not cut again, so later
    // notations with a 、 connector still treat it as one member.
    if (text::FindAtCharStart(member, dot) != std::string::npos) {
        member = ReplaceAllChars(member, dot, comma);
        changed = true;
    }
    return changed;
}

SjisString ApplySplitNotations(std::string_view expression,
                               const std::vector<NotationGroups>& notations) {
    static const SjisString& comma = J("、");
    std::vector<SjisString> members = CutOutsideBrackets(expression, comma);
    bool changed = false;
    for (const auto& notation : notations) {
        if (notation.connector == comma) {
            changed |= ApplyToList(members, notation);
        } else {
            for (auto& member : members) changed |= ApplyToMember(member, notation);
        }
    }
    // Rejoining drops empty members, so an unchanged expression is returned exactly as written.
    if (!changed) return SjisString(expression);
    SjisString result;
    for (size_t i = 0; i < members.size(); ++i) result += (i ? comma : "") + members[i];
    return result;
}

std::vector<NotationGroups> SplitNotations(const RepeatNotationList& notations) {
    std::vector<NotationGroups> groups;
    groups.reserve(notations.size());
    for (const auto& rank : notations) groups.push_back(SplitNotation(rank));
    return groups;
}

}  // namespace

SjisString ApplyRepeatNotations(std::string_view expression, const RepeatNotationList& notations) {
    return ApplySplitNotations(expression, SplitNotations(notations));
}

SjisString ApplyRepeatNotations(std::string_view expression, const settings::RuleSet& rules) {
    // Every block test of every address prepares its expression, and a list meets the same
    // expressions again and again: per thread, the notations are cut once and the latest
    // answers are kept (one slot per hash), while the notations stay the same.
    struct Answer {
        SjisString expression, applied;
        bool filled = false;
    };
    constexpr size_t kAnswers = 1024;
    thread_local RepeatNotationList source;
    thread_local std::vector<NotationGroups> split;
    thread_local std::vector<Answer> answers(kAnswers);
    // Any change to the notation list recuts the notations and empties every slot, since each
    // answer depends on them.
    if (source != rules.repeatNotations) {
        split = SplitNotations(rules.repeatNotations);
        source = rules.repeatNotations;
        for (auto& a : answers) a.filled = false;
    }
    // Expressions whose hashes meet in one slot replace each other's answers, so a slot counts
    // only when its stored expression equals this one.
    Answer& a = answers[std::hash<std::string_view>()(expression) % kAnswers];
    if (!a.filled || a.expression != expression) {
        // The slot is marked empty while it is rewritten, so a failure part way through never
        // leaves a new answer paired with an old expression.
        a.filled = false;
        a.applied = ApplySplitNotations(expression, split);
        a.expression = expression;
        a.filled = true;
    }
    return a.applied;
}

}  // namespace zelmora::address
