/*
 * Parses town fields and their block-number notation expressions, and tests a user's block-number
 * string against those expressions. SplitTownField cuts a town name from its full-width bracket
 * groups and pairs each group with a reading group. Expressions pass through
 * PreparedExpressionText and CutAndDecompose: a "～" range spanning several levels is rewritten by
 * DecomposeRange into simpler pieces joined by "、", then cut apart again.
 * NotationMatcher::MatchExpression takes each piece, strips exclusion marks and ｢…｣ sub-lists, and
 * hands it to MatchPiece or MatchRangePiece. Those tokenise both sides, align range ends with
 * AlignRangeEnds and, on success, write the matched length into the matcher's score member, which
 * MatchExpression then reports.
 */
#include "address/town_notation.h"

#include <algorithm>
#include <cstdio>

#include "address/notation_words.h"
#include "address/repeat_notations.h"
#include "address/rewrite_rules.h"
#include "text/encoding.h"
#include "text/fields.h"
#include "text/numeric.h"
#include "text/sjis.h"
#include "text/widths.h"

namespace zelmora::address {

using text::J;

namespace {

// Words that the comparisons test on every call, converted once (J takes a lock).
struct Word {
    // Each accessor binds a function-local static on its first call, so later calls reuse the
    // converted word without calling J again.
    static const SjisString& Chome() {
        static const SjisString& w = J("丁目");
        return w;
    }
    static const SjisString& Banchi() {
        static const SjisString& w = J("番地");
        return w;
    }
    static const SjisString& Except() {
        static const SjisString& w = J("以外");
        return w;
    }
    static const SjisString& Other() {
        static const SjisString& w = J("ｿﾉ他");
        return w;
    }
};

}  // namespace

namespace {

// Upper bound for a range end that has no number, so every user number compares at or below it.
constexpr double kOpenEnd = 2147483647;
// These are single-byte characters, so CharLength always steps over them as one byte and
// comparisons against them use one-byte strings.
constexpr const char* kHalfOpen = "\xA2";   // ｢
constexpr const char* kHalfClose = "\xA3";  // ｣

// A lead byte in the last position counts as one byte, so loops that step by this length never
// read past the end of text.
size_t CharLength(std::string_view text, size_t i) {
    return (text::IsLeadByte(text[i]) && i + 1 < text.size()) ? 2 : 1;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only a two-byte character qualifies, so single-byte ASCII digits are never counted as full-width
// digits.
bool IsFullDigit(std::string_view c) {
    if (c.size() != 2 || static_cast<unsigned char>(c[0]) != 0x82) return false;
    unsigned char t = static_cast<unsigned char>(c[1]);
    return t >= 0x4F && t <= 0x58;  // ０..９
}

SjisString ReplaceAll(std::string_view text, std::string_view before, std::string_view after) {
    return ReplaceAllChars(text, before, after);
}

// Number of characters of a block number written in decimal.
int DecimalLength(double value) {
    // snprintf returns the character count of the formatted value, so 123 gives 3 and 7 gives 1;
    // the scores add up these lengths.
    char buffer[32];
    return std::snprintf(buffer, sizeof buffer, "%.0f", value);
}

// Padding token: when the dictionary side ends in "-" and the user side is one token shorter, this
// is appended to the user side so both lists line up.
const NotationToken kDash{TokenKind::Text, "-", 0};

// ---------------------------------------------------------------- SplitTownField

struct Group {
    SjisString head;
    std::vector<SjisString> inner;  // one per bracket group
};

// head before the first open bracket, and the inner text of each group; a group that is
// not closed takes the rest of the text. Text between groups is not used.
Group CutGroups(std::string_view text, std::string_view open, std::string_view close) {
    // Example: "A（x）B（y" gives head "A" and inner {"x", "y"}; with no open bracket, at is npos and
    // the head is the whole text.
    Group g;
    size_t at = text::FindAtCharStart(text, open);
    g.head = SjisString(text.substr(0, at));
    while (at != std::string_view::npos) {
        size_t from = at + open.size();
        size_t end = text::FindAtCharStart(text, close, from);
        if (end == std::string_view::npos) {
            g.inner.emplace_back(text.substr(from));
            break;
        }
        g.inner.emplace_back(text.substr(from, end - from));
        // The next search starts after the close bracket, so any text between groups (the "B"
        // above) is skipped.
        at = text::FindAtCharStart(text, open, end + close.size());
    }
    return g;
}

}  // namespace

std::vector<TownPart> SplitTownField(std::string_view town, std::string_view reading,
                                     DictionaryKind kind) {
    static const SjisString &open = J("（"), &close = J("）"), &tilde = J("～"), &comma = J("、");
    // Business entries drop every full-width and half-width parenthesis and return one part, with
    // the cleaned town text in both the name and reading-base slots; the reading argument is not
    // used.
    if (kind == DictionaryKind::Business) {
        SjisString base(town);
        for (const SjisString* b : {&open, &close}) base = ReplaceAll(base, *b, "");
        for (const char* b : {"(", ")"}) base = ReplaceAll(base, b, "");
        return {{base, "", base, ""}};
    }
    SjisString trimmed = text::TrimBlanks(town);
    Group g = CutGroups(trimmed, open, close);
    // digit stays at the head's length when the head holds no full-width digit, which leaves tail
    // empty.
    size_t digit = g.head.size();
    for (size_t i = 0; i < g.head.size(); i += CharLength(g.head, i))
        if (IsFullDigit(std::string_view(g.head).substr(i, CharLength(g.head, i)))) {
            digit = i;
            break;
        }
    // A numeric tail followed by （…） groups is part of the name (サンシャイン６０（６０階）,
    // １０条通（１８～２５丁目）): joined to the group it would fuse two numbers into one.
    if (!g.inner.empty()) digit = g.head.size();
    // Example: head "野々宿６０地割～野々宿６２地割" gives base "野々宿" and tail "６０地割～野々宿６２地割", which the two
    // replacements below shorten to "６０地割～６２地割".
    SjisString base = g.head.substr(0, digit), tail = g.head.substr(digit);
    // 野々宿６０地割～野々宿６２地割, 樺沢１６地割、樺沢１７地割: the end of a range and the
    // later members of a list repeat the town name.
    if (!base.empty()) {
        tail = ReplaceAll(tail, tilde + base, tilde);
        tail = ReplaceAll(tail, comma + base, comma);
    }
    // The reading uses half-width parentheses, unlike the town field.
    Group r = CutGroups(reading, "(", ")");
    std::vector<TownPart> parts;
    if (g.inner.empty()) {
        parts.push_back({base, tail, "", ""});
    } else {
        // When groups exist, tail is empty because digit was reset to the head's length, so each
        // part carries one group's inner text alone.
        for (const auto& inner : g.inner) parts.push_back({base, tail + inner, "", ""});
    }
    for (size_t k = 0; k < parts.size(); ++k) {
        // Town group k takes reading group k while one exists, otherwise reading group 0; with one
        // reading group and three town groups, all three parts share it.
        size_t j = k < std::max<size_t>(r.inner.size(), 1) ? k : 0;
        parts[k].readingBase = r.head;
        parts[k].readingGroup = r.inner.empty() ? "" : r.inner[j];
    }
    return parts;
}

// Splits only at separators outside 「」 or ｢｣, leaving the brackets inside the pieces. The
// separator is compared with one whole character at a time, so it must be a single character.
// Empty pieces are dropped, and each kept piece is converted to half width when convert is set.
std::vector<SjisString> SplitOutsideBrackets(std::string_view text, std::string_view separator,
                                             bool convert) {
    static const SjisString& open = J("「");
    static const SjisString& close = J("」");
    std::vector<SjisString> pieces;
    SjisString piece;
    bool inside = false;
    auto flush = [&] {
        if (!piece.empty()) pieces.push_back(convert ? text::FullToHalf(piece) : piece);
        piece.clear();
    };
    for (size_t i = 0; i < text.size(); i += CharLength(text, i)) {
        std::string_view c = text.substr(i, CharLength(text, i));
        // Brackets do not nest: any close ends the inside state, whichever open started it.
        if (c == open || c == kHalfOpen) inside = true;
        if (c == close || c == kHalfClose) inside = false;
        if (!inside && c == separator)
            flush();
        else
            piece.append(c);
    }
    flush();
    return pieces;
}

SjisString PreparedExpressionText(std::string_view expression, const RuleSet& rules) {
    static const SjisString& oyobi = J("及び");
    static const SjisString& comma = J("、");
    // "及び" becomes "、" before the repeat notations run, so both list forms are cut in the same
    // place.
    return ApplyRepeatNotations(ReplaceAll(expression, oyobi, comma), rules);
}

namespace {

// Steps 3 and 4 of PrepareExpression: cut at "、" (converted) and decompose ranges.
std::vector<SjisString> CutAndDecompose(std::string_view prepared) {
    static const SjisString& comma = J("、");
    static const SjisString& wave = J("～");
    std::vector<SjisString> out;
    // Pieces come back converted, so the "～" test and DecomposeRange work on the converted text.
    for (auto& piece : SplitOutsideBrackets(prepared, comma, true)) {
        if (text::FindAtCharStart(piece, wave) != std::string_view::npos) {
            SjisString decomposed = DecomposeRange(piece);
            // DecomposeRange returns its input unchanged when it cannot rebuild the range;
            // otherwise its output is a "、" list and is cut again.
            if (decomposed != piece) {
                for (auto& p : SplitOutsideBrackets(decomposed, comma, true))
                    out.push_back(std::move(p));
                continue;
            }
        }
        out.push_back(std::move(piece));
    }
    return out;
}

}  // namespace

std::vector<SjisString> PrepareExpression(std::string_view expression, const RuleSet& rules) {
    return CutAndDecompose(PreparedExpressionText(expression, rules));
}

// ---------------------------------------------------------------- DecomposeRange

namespace {

// One end of a range cut into components: texts at odd places, numbers at even ones
// (component 1 is "" when the end begins with a number), and an optional ｢…｣ group.
struct RangeEnd {
    std::vector<SjisString> comps;  // comps[0] is component 1
    SjisString group;               // ｢…｣ text with its brackets, "" when none
    bool alternating = true;        // false when a group stands inside the end
    int depth = 0;
    double first = 0;
    bool HasNumber() const { return comps.size() >= 2; }
    bool HasText() const { return comps.size() >= 3 || !comps[0].empty(); }
    bool Bare() const { return comps.size() == 2 && comps[0].empty() && group.empty(); }
};

// Everything from the first ｢ onward becomes the group and is kept out of the components; a ｣
// followed by more text makes the end non-alternating.
RangeEnd ReadEnd(std::string_view text) {
    RangeEnd end;
    size_t open = text::FindAtCharStart(text, kHalfOpen);
    if (open != std::string_view::npos) {
        end.group = SjisString(text.substr(open));
        size_t close = text::FindAtCharStart(text, kHalfClose, open + 1);
        if (close != std::string_view::npos && close + 1 != text.size())
            end.alternating = false;  // text after the group: not a shape we rebuild
        text = text.substr(0, open);
    }
    std::vector<SjisString> runs;
    for (size_t i = 0; i < text.size(); i += CharLength(text, i)) {
        bool digit = IsDigit(text[i]);
        // A new run starts whenever the byte class switches between ASCII digit and non-digit, so
        // the runs alternate text and number.
        if (runs.empty() || IsDigit(runs.back()[0]) != digit) runs.emplace_back();
        runs.back().append(text.substr(i, CharLength(text, i)));
    }
    if (!runs.empty() && IsDigit(runs[0][0])) end.comps.push_back("");
    for (auto& r : runs) end.comps.push_back(r);
    // An empty end still gets component 1 = "", so HasText can always read comps[0].
    if (end.comps.empty()) end.comps.push_back("");
    if (end.HasNumber()) {
        end.first = std::atof(end.comps[1].c_str());
        int runsFromDigit = static_cast<int>(end.comps.size()) - 1;
        // depth counts the components from the first number and drops a trailing text: "3" and
        // "3丁目" give 1, "3丁目5" and "3丁目5番" give 3.
        end.depth = runsFromDigit - (end.comps.size() % 2 == 1 ? 1 : 0);
    }
    return end;
}

SjisString Num(double n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", n);
    return buffer;
}

// n followed by the components up to the last number, which becomes bound.
SjisString WithFirstBound(const RangeEnd& x, double n, double bound) {
    // last is the index of the final number. For "3丁目5番", WithFirstBound(x, 3, 999999999) gives
    // "3丁目999999999"; when the only number is at index 1, just n is returned.
    size_t last = (x.comps.size() % 2 == 0) ? x.comps.size() - 1 : x.comps.size() - 2;
    SjisString s = x.comps[0] + Num(n);
    if (last == 1) return s;
    for (size_t k = 2; k < last; ++k) s += x.comps[k];
    return s + Num(bound);
}

// n with the end's text after its first number ("-" stands for nothing).
SjisString WithText(const RangeEnd& x, double n) {
    // Keeps only the text that directly follows the first number: for "3丁目5番", WithText(x, 4) is
    // "4丁目".
    SjisString s = x.comps[0] + Num(n);
    if (x.comps.size() >= 3 && x.comps[2] != "-") s += x.comps[2];
    return s;
}

SjisString Range(const SjisString& a, const SjisString& b) {
    return a + J("～") + b;
}

SjisString Join(const std::vector<SjisString>& pieces) {
    SjisString out;
    for (const auto& p : pieces) out += (out.empty() ? "" : J("、")) + p;
    return out;
}

// The numbers between two ends that differ in their first number, with the text of x.
void AddMiddle(std::vector<SjisString>& out, const RangeEnd& x, double from, double to) {
    // When from exceeds to, nothing is added, so adjacent ends leave no middle entry.
    if (from == to) out.push_back(WithText(x, from));
    if (from < to) out.push_back(Range(WithText(x, from), WithText(x, to)));
}

bool ProperPrefix(const SjisString& a, const SjisString& b) {
    return a.size() < b.size() && b.compare(0, a.size(), a) == 0;
}

// Ends with a ｢…｣ group: each end keeps its own group, the numbers between are whole.
SjisString DecomposeGroups(const SjisString& piece, const SjisString& s0, const SjisString& e0,
                           const RangeEnd& s, const RangeEnd& e) {
    // Example: "1｢a｣～4｢b｣" becomes "1｢a｣、2～3、4｢b｣"; when the end's number is not larger, the piece
    // stays as written.
    if (e.first <= s.first) return piece;
    std::vector<SjisString> out{s0};
    AddMiddle(out, s, s.first + 1, e.first - 1);
    out.push_back(e0);
    return Join(out);
}

}  // namespace

SjisString DecomposeRange(std::string_view pieceView) {
    SjisString piece(pieceView);
    static const SjisString& wave = J("～");
    // The first "～" outside ｢｣.
    size_t at = SjisString::npos;
    bool inside = false;
    // The scan steps by character and ignores "～" inside ｢｣, so a range written inside a group is
    // not the piece's range.
    for (size_t i = 0; i < piece.size(); i += CharLength(piece, i)) {
        if (piece.compare(i, 1, kHalfOpen) == 0) inside = true;
        if (piece.compare(i, 1, kHalfClose) == 0) inside = false;
        if (!inside && piece.compare(i, wave.size(), wave) == 0) {
            at = i;
            break;
        }
    }
    if (at == SjisString::npos) return piece;
    SjisString s0 = piece.substr(0, at), e0 = piece.substr(at + wave.size());
    RangeEnd s = ReadEnd(s0), e = ReadEnd(e0);
    // A piece is decomposed only when both ends hold a number and neither has text after a ｣.
    if (!s.HasNumber() || !e.HasNumber() || !s.alternating || !e.alternating) return piece;
    double d = s.first, n = e.first;
    if (!s.group.empty()) return DecomposeGroups(piece, s0, e0, s, e);
    if (!e.group.empty()) return piece;  // a group on the end alone qualifies the whole range
    std::vector<SjisString> out;
    // Example: "3丁目5番～6丁目2番" becomes "3丁目5番～3丁目999999999、4丁目～5丁目、6丁目0～6丁目2番".
    if (s.depth >= 3 && e.depth >= 3) {
        if (n <= d) return piece;
        out.push_back(Range(s0, WithFirstBound(s, d, 999999999)));
        AddMiddle(out, s, d + 1, n - 1);
        // When the middle spans more than one number, its upper end takes the end's text rather
        // than the start's.
        if (n - 1 > d + 1) out.back() = Range(WithText(s, d + 1), WithText(e, n - 1));
        out.push_back(Range(WithFirstBound(e, n, 0), e0));
        return Join(out);
    }
    if (s.depth == 1 && e.depth == 1) {
        // Both ends must carry text, and one text must be a strict prefix of the other; otherwise
        // the piece is left whole.
        bool prefixTexts =
            s.comps.size() >= 3 && e.comps.size() >= 3 &&
            (ProperPrefix(s.comps[2], e.comps[2]) || ProperPrefix(e.comps[2], s.comps[2]));
        if (!prefixTexts || n <= d) return piece;
        // Each end keeps its own text: S, the numbers between with S's text, then E.
        out.push_back(s0);
        AddMiddle(out, s, d + 1, n - 1);
        out.push_back(e0);
        return Join(out);
    }
    if (s.depth == 1 && e.depth >= 3) {
        if (n < d) return piece;
        // Equal first numbers: a bare start such as "3" turns into "3～3", and any other start is
        // kept alone.
        if (n == d) return s.Bare() ? Range(Num(d), Num(d)) : s0;
        if (n == d + 1) {
            out.push_back(s0);
        } else {
            // Example: "3丁目～5丁目2番" gives "3丁目～4丁目" here and "5丁目0～5丁目2番" below; a bare start takes
            // the end's text, so "3～5丁目2番" gives "3～4丁目".
            out.push_back(Range(s0, WithText(s.Bare() ? e : s, n - 1)));
        }
        out.push_back(Range(WithFirstBound(e, n, 0), e0));
        return Join(out);
    }
    // A start deeper than a depth-1 end: the end is read at the start's last level
    // (3丁目5番～8番 is 3丁目5番 to 3丁目8番), which the range test does as it stands.
    return piece;
}

// ---------------------------------------------------------------- tokens

TokenList Tokenize(std::string_view text, bool brackets) {
    // Runs of single-byte ASCII digits become Number tokens, and runs of anything else become
    // Text; when brackets is set, each ｢…｣ becomes one Bracket token holding the inner text.
    TokenList list;
    NotationToken run;
    auto emit = [&] {
        // The number is parsed only when a Number run is closed, so a run of digits yields one
        // value.
        if (run.kind == TokenKind::Number) run.number = std::atof(run.text.c_str());
        if (run.kind != TokenKind::Empty) list.push_back(std::move(run));
        run = NotationToken{};
    };
    for (size_t i = 0; i < text.size(); i += CharLength(text, i)) {
        std::string_view c = text.substr(i, CharLength(text, i));
        if (brackets && c == kHalfOpen) {
            emit();
            size_t close = text::FindAtCharStart(text, kHalfClose, i + 1);
            size_t end = close == std::string_view::npos ? text.size() : close;
            list.push_back({TokenKind::Bracket, SjisString(text.substr(i + 1, end - i - 1)), 0});
            // The loop's step then adds the one-byte length of "｣"; with no close, i reaches the
            // end and the loop stops, so the group takes the rest.
            i = end;  // the loop steps over "｣"
            if (close == std::string_view::npos) break;
            continue;
        }
        TokenKind kind = IsDigit(c[0]) && c.size() == 1 ? TokenKind::Number : TokenKind::Text;
        if (run.kind != kind) emit();
        run.kind = kind;
        run.text.append(c);
    }
    emit();
    return list;
}

// Example: dictionary "1" does not match "12", since a digit continues the number, but it does
// match "1A"; "-" matches any text.
bool TextPrefixMatch(std::string_view t, std::string_view v) {
    if (t == "-") return true;
    if (v.size() < t.size() || v.compare(0, t.size(), t) != 0) return false;
    if (!t.empty() && IsDigit(t.back()) && v.size() > t.size() && IsDigit(v[t.size()]))
        return false;
    return true;
}

namespace {

TokenList WithNumbers(TokenList list, double value) {
    for (auto& token : list)
        if (token.kind == TokenKind::Number) token.number = value;
    return list;
}

int FirstOf(const TokenList& list, TokenKind kind) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].kind == kind) return static_cast<int>(i);
    return -1;
}

int LastOf(const TokenList& list, TokenKind kind) {
    for (size_t i = list.size(); i-- > 0;)
        if (list[i].kind == kind) return static_cast<int>(i);
    return -1;
}

// Ends of lengths that differ by at most one: walked together and completed.
void WalkTogether(TokenList& s, TokenList& e) {
    // The walk stops at 256 positions, which bounds growth from insertions.
    for (size_t i = 0; i < std::max(s.size(), e.size()) && i < 256; ++i) {
        bool sOut = i >= s.size() || s[i].kind == TokenKind::Empty;
        bool eOut = i >= e.size() || e[i].kind == TokenKind::Empty;
        if (sOut && eOut) continue;
        // A position that one list lacks is filled with the other list's token.
        if (sOut || eOut) {
            TokenList& to = sOut ? s : e;
            const NotationToken& from = sOut ? e[i] : s[i];
            if (i >= to.size())
                to.push_back(from);
            else
                to[i] = from;
            continue;
        }
        if (s[i] == e[i]) continue;
        // Two different tokens of the same kind are where the range varies, so the walk stops
        // there. Example: s ["A", 1] and e [2]: "A" is inserted into e, then 1 against 2 ends the
        // walk.
        if (s[i].kind == e[i].kind) return;
        if (s[i].kind == TokenKind::Text)
            e.insert(e.begin() + i, s[i]);
        else if (e[i].kind == TokenKind::Text)
            s.insert(s.begin() + i, e[i]);
        // a Number facing a Bracket is passed
    }
}

}  // namespace

bool AlignRangeEnds(TokenList& s, TokenList& e) {
    if (s.empty() && e.empty()) return false;
    // An end left empty becomes a copy of the start with every number set to kOpenEnd, so "1丁目～"
    // has no upper limit. An empty start copies the end with zeros.
    if (e.empty()) {
        e = WithNumbers(s, kOpenEnd);
        return true;
    }
    if (s.empty()) {
        s = WithNumbers(e, 0);
        return true;
    }
    long ls = static_cast<long>(s.size()), le = static_cast<long>(e.size());
    if (ls - le <= 1 && le - ls <= 1) {
        WalkTogether(s, e);
        return true;
    }
    if (ls > le) {
        // The end is shifted so its first number lines up with the start's last number, and its
        // front is filled from the start.
        int i = LastOf(s, TokenKind::Number), c = FirstOf(e, TokenKind::Number);
        if (i < 0 || c < 0 || i < c) return false;
        // Example: "3丁目5番～8番" gives s [3, 丁目, 5, 番] and e [8, 番]; i=2, c=0, len=4, and e becomes
        // [3, 丁目, 8, 番].
        size_t len = static_cast<size_t>(le + i - c);
        TokenList end(len);
        for (long k = 0; k < le; ++k)
            if (static_cast<size_t>(k + i - c) < len) end[k + i - c] = e[k];
        for (int k = 0; k < i && static_cast<size_t>(k) < len; ++k) end[k] = s[k];
        // s is cut to the aligned length. If its last kept token is non-numeric text, that token
        // also ends e.
        s.resize(len);
        const NotationToken& last = s[len - 1];
        if (last.kind != TokenKind::Number && last.kind != TokenKind::Empty &&
            !text::IsNumeric(last.text))
            end[len - 1] = last;
        e = std::move(end);
        return true;
    }
    int c = FirstOf(s, TokenKind::Number), d = FirstOf(e, TokenKind::Number);
    if (c < 0 || d < 0 || c < d) return false;
    // This is the mirror case: s's first number lines up with e's first number, and s is extended
    // by e's tail with its numbers set to 0. For example, s [5] and e [7, 丁目, 2, 番] give s [5, 丁目,
    // 0, 番].
    size_t len = static_cast<size_t>(le + c - d);
    TokenList end(len);
    for (long k = 0; k < le; ++k) end[k + c - d] = e[k];
    for (int k = 0; k < c; ++k) end[k] = s[k];
    size_t old = s.size();
    s.resize(len);
    for (size_t k = old; k < len; ++k) {
        s[k] = end[k];
        if (s[k].kind == TokenKind::Number) s[k].number = 0;
    }
    e = std::move(end);
    return true;
}

// ---------------------------------------------------------------- matching

void NotationMatcher::Normalise(TokenList& list) const {
    // Only Text tokens are rewritten, so number values keep their parsed form.
    for (auto& token : list)
        if (token.kind == TokenKind::Text)
            token.text = ApplyRewriteRules(token.text, RewriteMode::TownAndBlocks, rules_);
}

bool NotationMatcher::SpecialWordTest(std::string_view piece, std::string_view u) const {
    const NotationWord* row = SpecialWordRow(piece);
    bool pass;
    // When the row's word is "丁目" or "番地", the test passes if u holds any ASCII digit; otherwise
    // it passes if the word occurs in u. A row flag of 1 inverts the result.
    if (row->alt == Word::Chome() || row->alt == Word::Banchi())
        pass = std::any_of(u.begin(), u.end(), IsDigit);
    else
        pass = text::FindAtCharStart(u, row->alt) != std::string_view::npos;
    return row->flag == 1 ? !pass : pass;
}

namespace {

// Numbers must be equal values; text only needs the dictionary text to prefix the user's, and an
// Empty user token always fails.
bool SameToken(const NotationToken& dictionary, const NotationToken& user) {
    if (dictionary.kind == TokenKind::Number)
        return user.kind == TokenKind::Number && user.number == dictionary.number;
    return user.kind != TokenKind::Empty && TextPrefixMatch(dictionary.text, user.text);
}

}  // namespace

bool NotationMatcher::BracketListTest(const TokenList& s, size_t i, TokenList& u) const {
    // A trailing "以外" turns the list into an exclusion: a covered user tail then fails, and no
    // covered tail passes.
    bool invert = !s.empty() && s.back().kind == TokenKind::Text && s.back().text == Word::Except();
    for (std::string_view item : text::SplitFields(s[i].text, "\xA4")) {  // ､
        TokenList sub = Tokenize(item, false);
        Normalise(sub);
        size_t rest = u.size() > i ? u.size() - i : 0;
        // The dash padding is pushed into u itself, so it stays for the later items and for the
        // caller.
        if (sub.size() == rest + 1 && !sub.empty() && sub.back() == kDash) u.push_back(kDash);
        rest = u.size() > i ? u.size() - i : 0;
        // An item must account for exactly the user tokens from i onward, no more and no fewer.
        if (sub.size() != rest) continue;
        bool covers = true;
        for (size_t k = 0; k < sub.size() && covers; ++k) covers = SameToken(sub[k], u[i + k]);
        if (covers) return !invert;
    }
    return invert;
}

bool NotationMatcher::MatchPiece(int mode, std::string_view u, std::string_view piece) {
    if (mode == 1 && IsSpecialWord(piece)) return SpecialWordTest(piece, u);
    TokenList s = Tokenize(piece), user = Tokenize(u);
    if (mode == 1) Normalise(s), Normalise(user);
    // Example of the padding: dictionary tokens [5, -] against user [5] become comparable as [5,
    // -].
    if (!s.empty() && user.size() + 1 == s.size() && s.back() == kDash) user.push_back(kDash);
    bool invert = false;
    if (!s.empty() && s.back().kind == TokenKind::Text &&
        ExclusionSuffixLength(s.back().text) > 0) {
        s.pop_back();
        invert = true;
    }
    int sum = 0;
    bool ok = false;
    for (size_t i = 0;; ++i) {
        // Running out of user tokens succeeds only if the dictionary ran out too, while extra user
        // tokens after a full match are accepted.
        if (i >= user.size()) {
            ok = i >= s.size();
            break;
        }
        if (i >= s.size()) {
            ok = true;
            break;
        }
        const NotationToken& t = s[i];
        // A Bracket token decides the rest of the match through the list test, with the exclusion
        // flip applied on top.
        if (t.kind == TokenKind::Bracket) {
            ok = BracketListTest(s, i, user) != invert;
            break;
        }
        if (t.kind == TokenKind::Empty) continue;
        if (SameToken(t, user[i]) == invert) break;
        // The score adds the byte length of each dictionary text and the digit count of each user
        // number. Example: piece "12" against u "12" scores 2.
        sum += t.kind == TokenKind::Text           ? static_cast<int>(t.text.size())
               : user[i].kind == TokenKind::Number ? DecimalLength(user[i].number)
                                                   : static_cast<int>(user[i].text.size());
    }
    // score changes only on success, so a failed piece leaves the previous value.
    if (ok) score = sum;
    return ok;
}

bool NotationMatcher::MatchRangePiece(int mode, std::string_view u, std::string_view piece) {
    static const SjisString& wave = J("～");
    // Fields 1 and 2 around "～" are the start and end; AlignRangeEnds brings them to comparable
    // shapes before any test.
    TokenList s = Tokenize(text::GetField(piece, wave, 1));
    TokenList e = Tokenize(text::GetField(piece, wave, 2));
    TokenList user = Tokenize(u);
    if (!AlignRangeEnds(s, e)) return false;
    if (mode == 1) Normalise(s), Normalise(e), Normalise(user);
    int lastText = LastOf(s, TokenKind::Text);
    SjisString sText = lastText >= 0 ? s[lastText].text : "";
    // tText is the end's text at the start's last text position, used when the user sits on the
    // upper bound.
    SjisString tText = sText;  // an end without a token there reads as the start's text
    if (lastText >= 0 && static_cast<size_t>(lastText) < e.size() &&
        e[lastText].kind == TokenKind::Text)
        tText = e[lastText].text;
    if (lastText >= 0 && user.size() + 1 == s.size() && sText == "-") user.push_back(kDash);
    int state = 0, sum = 0;
    bool ok = false;
    for (size_t i = 0;; ++i) {
        if (i >= user.size()) {
            ok = i >= s.size();
            break;
        }
        if (i >= s.size()) {
            ok = true;
            break;
        }
        const NotationToken& t = s[i];
        const NotationToken& v = user[i];
        // state is 1 while the user number sits on the start's value, 2 once one falls strictly
        // inside, and 3 when one sits on the end's value. Example: "5～8" gives state 1 for u "5",
        // 2 for u "6" and 3 for u "8".
        if (t.kind == TokenKind::Number) {
            // An end that has no number here (its walk stopped early) is open.
            double a = t.number;
            double b = i < e.size() && e[i].kind == TokenKind::Number ? e[i].number : kOpenEnd;
            if (v.kind != TokenKind::Number || v.number < a || v.number > b) break;
            if (v.number != a && v.number != b && state < 2) state = 2;
            if (v.number != a && v.number == b && state <= 2) state = 3;
            if (v.number == a && state == 0) state = 1;
            sum += DecimalLength(v.number);
        } else if (t.kind == TokenKind::Text) {
            // Texts before the last must be equal outright; only the last text is prefix-matched,
            // against the start's or end's text depending on state.
            if (i + 1 < s.size()) {
                if (v.kind != TokenKind::Text || v.text != t.text) break;
                sum += static_cast<int>(t.text.size());
            } else {
                const SjisString& used = state == 3 ? tText : sText;
                // With state still 0, no number has been checked, so the last text is not tested.
                if (state != 0 && (v.kind == TokenKind::Empty || !TextPrefixMatch(used, v.text)))
                    break;
                sum += static_cast<int>(used.size());
            }
        }
        // Bracket and Empty tokens are passed without a test.
    }
    if (ok) score = sum;
    return ok;
}

bool NotationMatcher::MatchSubList(std::string_view u, const std::vector<SjisString>& subPieces) {
    static const SjisString& wave = J("～");
    // The sub-list test does not change score: the value is saved and restored around it.
    int kept = score;
    bool matched = false;
    for (const auto& piece : subPieces) {
        matched = text::FindAtCharStart(piece, wave) != std::string_view::npos
                      ? MatchRangePiece(1, u, piece)
                      : MatchPiece(1, u, piece);
        if (matched) break;
    }
    score = kept;
    return matched;
}

std::vector<SjisString> NotationMatcher::SubPieces(std::string_view subList) const {
    // The sub-list is widened to full width for the repeat notations, and CutAndDecompose then
    // converts the pieces back to half width.
    return CutAndDecompose(ApplyRepeatNotations(text::HalfToFull(subList), rules_));
}

size_t NotationMatcher::RewrittenLength(std::string_view piece) const {
    // The byte length after the rewrite rules shows where the piece ends inside u, which is
    // already in rewritten form.
    return ApplyRewriteRules(piece, RewriteMode::TownAndBlocks, rules_).size();
}

ExpressionResult NotationMatcher::MatchExpression(std::string_view u, std::string_view x) {
    ExpressionResult result;
    if (x.empty()) return result;
    result.prepared = PreparedExpressionText(x, rules_);
    // An expression made of "丁目" or "番地" alone only sets the score: 9999 when u starts with an
    // ASCII digit, 0 otherwise.
    if (x == Word::Chome() || x == Word::Banchi()) {
        result.outcome = ExpressionOutcome::SetScore;
        result.score = !u.empty() && IsDigit(u[0]) ? 9999 : 0;
        return result;
    }
    // A weak word returns the default result with only prepared filled in.
    if (IsWeakWord(x)) return result;
    static const SjisString& except = J("以外");
    static const SjisString& excluding = J("ｦ除ｸ");
    static const SjisString& wave = J("～");
    bool matched = false;
    for (SjisString piece : CutAndDecompose(result.prepared)) {
        bool exclusion = false;
        // "以外" is two double-byte characters, so 4 bytes are stripped; a piece that is only "以外"
        // keeps it.
        if (piece.size() > 4 && piece.compare(piece.size() - 4, 4, except) == 0) {
            exclusion = true;
            piece.resize(piece.size() - 4);
        }
        std::vector<SjisString> subPieces;
        size_t open = text::FindAtCharStart(piece, kHalfOpen);
        if (open != std::string_view::npos) {
            // Everything after ｢ becomes the sub-list, with any ｣ removed; "ｿﾉ他" clears it, and
            // "ｦ除ｸ" marks the piece as an exclusion.
            SjisString subList = ReplaceAll(piece.substr(open + 1), kHalfClose, "");
            piece.resize(open);
            if (subList == Word::Other()) subList.clear();
            if (text::FindAtCharStart(subList, excluding) != std::string_view::npos) {
                exclusion = true;
                subList = ReplaceAll(subList, excluding, "");
            }
            if (!subList.empty()) subPieces = SubPieces(subList);
        }
        if (text::FindAtCharStart(piece, wave) != std::string_view::npos) {
            // An exclusion range never sets matched, whether or not u falls inside it.
            if (MatchRangePiece(1, u, piece) && !exclusion) matched = true;
        } else if (MatchPiece(1, u, piece)) {
            if (subPieces.empty()) {
                matched = !exclusion;
            } else {
                // The sub-list is compared with what follows the piece in u, measured in
                // u's own form (block words already "-"), and past the "-" the user wrote
                // between them.
                size_t n = std::min(RewrittenLength(piece), u.size());
                std::string_view v = u.substr(n);
                // One "-" between the piece and the sub-list is dropped, unless u already had "-"
                // just before n. Example: n=1 and u "5-3" leave v "3".
                if (!v.empty() && v[0] == '-' && (n == 0 || u[n - 1] != '-')) v.remove_prefix(1);
                matched = MatchSubList(v, subPieces) != exclusion;
            }
        }
        // The first matching piece ends the search; later pieces are not tried.
        if (matched) break;
    }
    result.outcome = matched ? ExpressionOutcome::Matched : ExpressionOutcome::Failed;
    // score holds whatever the last successful piece match left there.
    result.score = score;
    return result;
}

}  // namespace zelmora::address
