/*
 * Scans macro program text into tokens byte by byte; the end of the view and any NUL byte both end
 * the text. ScanToken skips blanks and control bytes, then picks a kind from the first one or two
 * bytes: comment, string literal or character code, hex or decimal number, two-byte operator,
 * identifier, or a one-byte symbol. TPPAParser keeps its own copy of the text and scans from its
 * saved position on each NextToken. NormalizeSource runs ScanToken over each source line, drops
 * comments and empty lines, and joins the kept tokens with single blanks and CR LF line ends.
 */
#include "macro/tokenizer.h"

#include <algorithm>

#include "macro/ansi.h"
#include "macro/messages.h"
#include "macro/values.h"

namespace zelmora::macro {

namespace {

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(unsigned char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool IsIdentStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentChar(unsigned char c) {
    return IsIdentStart(c) || IsDigit(c);
}

// Reads text as NUL-terminated: the end of the view is a NUL too.
struct Reader {
    std::string_view text;
    unsigned char At(size_t i) const {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    }
};

size_t SkipRun(const Reader& r, size_t pos, bool (*pred)(unsigned char)) {
    while (pred(r.At(pos))) ++pos;
    return pos;
}

// "E" or "e", an optional sign and digits that may be missing.
size_t SkipExponent(const Reader& r, size_t pos) {
    ++pos;
    if (r.At(pos) == '+' || r.At(pos) == '-') ++pos;
    return SkipRun(r, pos, IsDigit);
}

// Digits after a dot, and an exponent, are taken into the token: "2.5e3" is one tkReal token, and
// "7.E" takes the dot and the E even with no exponent digits.
TokenKind ScanNumber(const Reader& r, size_t& pos) {
    pos = SkipRun(r, pos, IsDigit);
    unsigned char c = r.At(pos);
    if (c == '.') {
        unsigned char after = r.At(pos + 1);
        if (IsDigit(after)) {
            pos = SkipRun(r, pos + 1, IsDigit);
            if (r.At(pos) == 'E' || r.At(pos) == 'e') pos = SkipExponent(r, pos);
        } else if (after == 'E' || after == 'e') {
            pos = SkipExponent(r, pos + 1);
        }
        return tkReal;
    }
    if (c == 'E' || c == 'e') {
        pos = SkipExponent(r, pos);
        return tkReal;
    }
    return tkInteger;
}

// After the opening quote: up to a quote that is not doubled, or to the end.
size_t SkipStringLiteral(const Reader& r, size_t pos) {
    ++pos;
    for (;;) {
        unsigned char c = r.At(pos);
        if (c == 0) return pos;
        if (c == '\'') {
            if (r.At(pos + 1) != '\'') return pos + 1;
            pos += 2;
        } else {
            ++pos;
        }
    }
}

// A literal the scanner ended at a NUL byte of the line rather than at its closing quote
// (an odd number of quotes: the opening one and doubled pairs).
bool LiteralCutByNul(std::string_view line, size_t start, size_t pos) {
    if (pos >= line.size() || line[pos] != '\0' || line[start] != '\'') return false;
    std::string_view token = line.substr(start, pos - start);
    return std::count(token.begin(), token.end(), '\'') % 2 == 1;
}

bool IsTwoByteOperator(unsigned char a, unsigned char b) {
    return (a == ':' && b == '=') || (a == '<' && (b == '=' || b == '>')) ||
           (a == '>' && b == '=') || (a == '.' && b == '.');
}

}  // namespace

TokenKind ScanToken(std::string_view text, size_t& pos, size_t& start) {
    Reader r{text};
    while (r.At(pos) >= 0x01 && r.At(pos) <= 0x20) ++pos;
    start = pos;
    unsigned char c = r.At(pos);
    if (c == 0) return tkEnd;
    unsigned char next = r.At(pos + 1);
    // The comment stops at CR or LF, so in a joined multi-line text it ends at its own line.
    if (c == '/' && next == '/') {
        while (r.At(pos) != 0 && r.At(pos) != '\r' && r.At(pos) != '\n') ++pos;
        return tkComment;
    }
    if (c == '\'') {
        pos = SkipStringLiteral(r, pos);
        return tkString;
    }
    if (c == '$') {
        pos = SkipRun(r, pos + 1, IsHexDigit);
        return tkInteger;
    }
    // A character code is "#" with decimal digits or "#$" with hex digits; it is a tkString token
    // and has no quotes.
    if (c == '#') {
        ++pos;
        if (r.At(pos) == '$')
            pos = SkipRun(r, pos + 1, IsHexDigit);
        else
            pos = SkipRun(r, pos, IsDigit);
        return tkString;
    }
    // These five pairs are one tkOperator; any other byte not matched below, or one of these bytes
    // on its own, becomes a one-byte tkSymbol.
    if (IsTwoByteOperator(c, next)) {
        pos += 2;
        return tkOperator;
    }
    if (IsDigit(c)) return ScanNumber(r, pos);
    if (IsIdentStart(c)) {
        pos = SkipRun(r, pos + 1, IsIdentChar);
        return tkIdent;
    }
    ++pos;
    return tkSymbol;
}

// Scanning the first token here means Kind and TokenText are valid as soon as the parser is built.
TPPAParser::TPPAParser(std::string_view text) : buffer_(text) {
    NextToken();
}

TokenKind TPPAParser::NextToken() {
    kind_ = ScanToken(buffer_, position_, tokenStart_);
    return kind_;
}

std::string TPPAParser::TokenText() const {
    return buffer_.substr(tokenStart_, position_ - tokenStart_);
}

std::string TPPAParser::TokenUpper() const {
    return AnsiUpperCase(TokenText());
}

// The whole token must match, ignoring case: "begin" accepts BEGIN, but BEGINX does not advance.
bool TPPAParser::Accept(std::string_view word) {
    if (TokenUpper() != AnsiUpperCase(std::string(word))) return false;
    NextToken();
    return true;
}

std::string NormalizeSource(const std::vector<std::string>& lines, std::vector<int>& keptLines) {
    std::string out;
    keptLines.clear();
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        size_t lineStart = out.size();
        size_t pos = 0, start = 0;
        for (TokenKind k = ScanToken(line, pos, start); k != tkEnd;
             k = ScanToken(line, pos, start)) {
            if (k == tkComment) continue;
            // Cut there, the literal would run on into the program's next lines.
            if (k == tkString && LiteralCutByNul(line, start, pos)) {
                MacroError e(msg::SyntaxError(line.substr(start, pos - start)));
                e.SetLine(static_cast<int>(n) + 1);
                throw e;
            }
            out.append(line, start, pos - start);
            out += ' ';
        }
        // The size check keeps this from eating the CR LF of the line before; a line holding only
        // comments or blanks ends up empty and is skipped.
        while (out.size() > lineStart && static_cast<unsigned char>(out.back()) <= 0x20)
            out.pop_back();
        if (out.size() == lineStart) continue;
        out += "\r\n";
        // keptLines holds 0-based indexes, whereas the error above names the 1-based line n + 1.
        keptLines.push_back(static_cast<int>(n));
    }
    return out;
}

std::string NormalizeSource(const std::vector<std::string>& lines) {
    std::vector<int> kept;
    return NormalizeSource(lines, kept);
}

}  // namespace zelmora::macro
