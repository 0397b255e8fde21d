/*
 * Walks CP932 byte strings one character at a time: a lead byte that has a byte after it forms a
 * two-byte character, and any other byte is one character. Searching, counting, copying, trimming
 * and fitting all step by that length, so they never start or cut inside a double-byte character.
 */
#include "text/sjis.h"

namespace zelmora::text {

namespace {
// A lead byte at the very end has no trail, so it counts as one byte and no walk steps past the
// end.
inline size_t CharLength(std::string_view text, size_t i) {
    return (IsLeadByte(text[i]) && i + 1 < text.size()) ? 2 : 1;
}
}  // namespace

bool IsTrailByte(std::string_view text, size_t p) {
    if (p < 1 || p > text.size()) throw std::out_of_range("Illegal Index");
    // The first byte can only be the start of a character.
    if (p == 1) return false;
    size_t q = p - 1;  // 1-based position of the byte before p
    while (q >= 1 && IsLeadByte(text[q - 1])) --q;
    // q has moved back over the run of lead-range bytes before p; trail bytes can fall in that
    // range too, so only the parity decides. For bytes 81 40, p=2: byte 1 is a lead, so q becomes
    // 0, and p-q=2 is even, making p a trail.
    return (p - q) % 2 == 0;
}

size_t CharPos(std::string_view pattern, std::string_view text) {
    // An empty pattern matches at character 1 of any non-empty text.
    if (text.empty() || pattern.size() > text.size()) return 0;
    size_t last = text.size() - pattern.size();  // 0-based last start
    size_t number = 1;
    // number is the 1-based character number of byte i. In "\x82\xA0A", the 'A' is at byte offset
    // 2 and is character 2.
    for (size_t i = 0; i <= last; i += CharLength(text, i), ++number) {
        if (text.compare(i, pattern.size(), pattern) == 0) return number;
    }
    return 0;
}

size_t FindAtCharStart(std::string_view text, std::string_view pattern, size_t from) {
    if (pattern.empty()) return std::string_view::npos;
    // The first byte is compared before the rest: most positions differ in it, and a call
    // per position cost more than the walk itself on the matcher's hot paths.
    const char first = pattern[0];
    // The test text.size() - i >= pattern.size() stops once too few bytes remain, and i <
    // text.size() comes first so the subtraction cannot wrap. from must be a character start, or
    // every later step is out of step.
    for (size_t i = from; i < text.size() && text.size() - i >= pattern.size();
         i += CharLength(text, i)) {
        if (text[i] == first && text.compare(i, pattern.size(), pattern) == 0) return i;
    }
    return std::string_view::npos;
}

size_t CharCount(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i += CharLength(text, i)) ++count;
    return count;
}

SjisString CharCopy(std::string_view text, long k, long n) {
    SjisString out;
    // k below 1 still counts from character 1, but only characters up to k+n-1 are taken, so k=0
    // and n=2 give just the first character.
    if (text.empty() || n <= 0) return out;
    long number = 1;
    long lastWanted = k + n - 1;
    for (size_t i = 0; i < text.size() && number <= lastWanted; ++number) {
        size_t len = CharLength(text, i);
        if (number >= k) out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

void TrimLeftBlanks(SjisString& text) {
    size_t i = 0;
    for (;;) {
        // The full-width blank is the pair 0x81 0x40. At the left end it is always a whole
        // character, because the scan only moves by whole blanks from the start.
        if (i < text.size() && text[i] == ' ') {
            ++i;
        } else if (i + 1 < text.size() && text[i] == '\x81' && text[i + 1] == '\x40') {
            i += 2;
        } else {
            break;
        }
    }
    text.erase(0, i);
}

void TrimRightBlanks(SjisString& text) {
    for (;;) {
        size_t n = text.size();
        // A final 0x40 may be the trail of some other character, so IsTrailByte must confirm that
        // the pair really is one character. In 81 81 40, the 40 is an '@' following the character
        // 81 81, and it is kept.
        if (n > 0 && text[n - 1] == ' ') {
            text.pop_back();
        } else if (n >= 2 && text[n - 1] == '\x40' && text[n - 2] == '\x81' &&
                   IsTrailByte(text, n)) {
            text.resize(n - 2);
        } else {
            break;
        }
    }
}

SjisString TrimBlanks(std::string_view text) {
    return SjisString(TrimmedBlanks(text));
}

// The result views text's own bytes, so it is valid only while those bytes live.
std::string_view TrimmedBlanks(std::string_view text) {
    // The same cuts as TrimLeftBlanks and TrimRightBlanks, made on the view.
    for (;;) {
        if (!text.empty() && text[0] == ' ') {
            text.remove_prefix(1);
        } else if (text.size() >= 2 && text[0] == '\x81' && text[1] == '\x40') {
            text.remove_prefix(2);
        } else {
            break;
        }
    }
    for (;;) {
        size_t n = text.size();
        if (n > 0 && text[n - 1] == ' ') {
            text.remove_suffix(1);
        } else if (n >= 2 && text[n - 1] == '\x40' && text[n - 2] == '\x81' &&
                   IsTrailByte(text, n)) {
            text.remove_suffix(2);
        } else {
            break;
        }
    }
    return text;
}

size_t FitWholeChars(std::string_view text, size_t maxBytes) {
    size_t end = 0;
    while (end < text.size()) {
        size_t len = CharLength(text, end);
        // A character that would cross maxBytes is left out entirely. For "A\x82\xA0" with
        // maxBytes 2 the result is 1.
        if (end + len > maxBytes) break;
        end += len;
    }
    return end;
}

}  // namespace zelmora::text
