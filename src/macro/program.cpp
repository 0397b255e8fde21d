/*
 * Turns a program text into tokens once, so the interpreter can run from them. Identifiers are
 * matched against the reserved words and symbols against the operators. Numbers and string
 * literals get their values at scan time, and each literal value goes into a side table that the
 * token indexes. Line starts are recorded so an offset maps back to a source line, and a comment
 * or an unclosed string marks the program as not regular.
 */
#include "macro/program.h"

#include <algorithm>
#include <cstring>

#include "macro/ansi.h"
#include "macro/conversions.h"

namespace zelmora::macro {

namespace {

struct WordName {
    const char* upper;
    Word word;
};

constexpr WordName kWords[] = {
    {"BEGIN", Word::Begin},     {"END", Word::End},
    {"REPEAT", Word::Repeat},   {"UNTIL", Word::Until},
    {"CASE", Word::Case},       {"IF", Word::If},
    {"THEN", Word::Then},       {"ELSE", Word::Else},
    {"FOR", Word::For},         {"TO", Word::To},
    {"DOWNTO", Word::Downto},   {"DO", Word::Do},
    {"WHILE", Word::While},     {"OF", Word::Of},
    {"BREAK", Word::Break},     {"CONTINUE", Word::Continue},
    {"EXIT", Word::Exit},       {"VAR", Word::Var},
    {"OR", Word::Or},           {"XOR", Word::Xor},
    {"DIV", Word::Div},         {"MOD", Word::Mod},
    {"AND", Word::And},         {"SHL", Word::Shl},
    {"SHR", Word::Shr},         {"NOT", Word::Not},
    {"INTEGER", Word::Integer}, {"REAL", Word::Real},
    {"STRING", Word::String},   {"INDEX", Word::Index},
};

Word WordOf(std::string_view text) {
    // The longest reserved word, CONTINUE, has 8 letters, so a longer text cannot match and the
    // 9-byte buffer never overflows.
    if (text.size() > 8) return Word::None;
    char upper[9];
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Only ASCII letters are raised and other bytes pass unchanged, so "DownTo" becomes
        // "DOWNTO".
        upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c;
    }
    std::string_view u(upper, text.size());
    for (const auto& w : kWords)
        if (u == w.upper) return w.word;
    return Word::None;
}

Op OpOf(std::string_view text) {
    // A two-character text is either one of these operators or nothing. Any other text is judged
    // by its first character alone.
    if (text.size() == 2) {
        if (text == ":=") return Op::Assign;
        if (text == "<=") return Op::Le;
        if (text == "<>") return Op::Ne;
        if (text == ">=") return Op::Ge;
        if (text == "..") return Op::Range;
        return Op::None;
    }
    switch (text[0]) {
        case '(':
            return Op::LParen;
        case ')':
            return Op::RParen;
        case ',':
            return Op::Comma;
        case ';':
            return Op::Semicolon;
        case ':':
            return Op::Colon;
        case '=':
            return Op::Eq;
        case '<':
            return Op::Lt;
        case '>':
            return Op::Gt;
        case '+':
            return Op::Plus;
        case '-':
            return Op::Minus;
        case '*':
            return Op::Star;
        case '/':
            return Op::Slash;
        default:
            return Op::None;
    }
}

// The characters after "#$" (read as hexadecimal) or "#" (decimal), at most three.
bool CharacterCode(std::string_view text, std::string& value) {
    size_t p = text.find("#$");
    std::string digits = p != std::string_view::npos
                             ? "$" + std::string(text.substr(p + 2, 3))
                             : std::string(text.substr(text.find('#') + 1, 3));
    int64_t code = 0;
    if (!TextToInteger(digits, code)) {
        // On failure, value holds the digits that were read, for the caller's message.
        value = digits;
        return false;
    }
    // A code of 256 or more yields an empty value but still succeeds. Only three digits are read,
    // so "#1234" reads as 123.
    value = code < 256 ? std::string(1, static_cast<char>(code & 0xFF)) : std::string();
    return true;
}

}  // namespace

bool StringLiteralValue(std::string_view text, std::string& value) {
    value.clear();
    if (text.empty()) return true;
    if (text.front() == '\'' && text.back() == '\'') {
        std::string_view inner = text.size() >= 2 ? text.substr(1, text.size() - 2) : "";
        for (size_t i = 0; i < inner.size(); ++i) {
            value += inner[i];
            // A doubled quote inside the literal is kept once: 'it''s' gives it's.
            if (inner[i] == '\'' && i + 1 < inner.size() && inner[i + 1] == '\'') ++i;
        }
        return true;
    }
    // A text with neither enclosing quotes nor '#' is taken as its own value.
    if (text.find('#') == std::string_view::npos) {
        value = text;
        return true;
    }
    return CharacterCode(text, value);
}

int Program::SourceLineAt(uint32_t offset) const {
    auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    if (it == lineStarts.begin()) return 0;
    size_t line = static_cast<size_t>(it - lineStarts.begin()) - 1;
    // sourceLines maps each text line to a 0-based source line; a result of 0 means the offset has
    // no known line.
    return line < sourceLines.size() ? sourceLines[line] + 1 : 0;
}

std::unique_ptr<Program> BuildProgram(std::string text, std::vector<int> sourceLines) {
    auto prog = std::make_unique<Program>();
    prog->text = std::move(text);
    prog->sourceLines = std::move(sourceLines);
    const std::string& t = prog->text;
    prog->lineStarts.push_back(0);
    // A newline as the last character starts no line, so a trailing newline adds no empty line.
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] == '\n') prog->lineStarts.push_back(static_cast<uint32_t>(i + 1));

    size_t pos = 0, start = 0;
    for (TokenKind k = ScanToken(t, pos, start); k != tkEnd; k = ScanToken(t, pos, start)) {
        Token tok;
        tok.kind = k;
        tok.pos = static_cast<uint32_t>(start);
        tok.len = static_cast<uint32_t>(pos - start);
        std::string_view s = prog->Text(tok);
        if (k == tkComment) {
            // A comment token stays in the list, flagged open, and marks the program as not
            // regular.
            tok.open = true;
            prog->regular = false;
        } else if (k == tkIdent) {
            tok.word = WordOf(s);
            // lastEnd keeps the index of the last END token seen.
            if (tok.word == Word::End) prog->lastEnd = static_cast<int32_t>(prog->tokens.size());
        } else if (k == tkSymbol || k == tkOperator) {
            tok.op = OpOf(s);
        } else if (k == tkInteger || k == tkReal) {
            // The kind as the number scans when a blank follows it, as in every text the
            // interpreter evaluates («1.x» gives a Real "1" here, an Integer there).
            size_t p = 0, b = 0;
            tok.kind = ScanToken(s, p, b);
            // A text that does not convert leaves the value 0.
            if (!TextToInteger(s, tok.intValue)) tok.intValue = 0;
            if (!TextToReal(s, tok.realValue)) tok.realValue = 0;
        } else if (k == tkString) {
            // A literal that reached the end of the text without its closing quote holds
            // an odd number of quotes (the opening one and doubled pairs).
            tok.open = s[0] == '\'' && std::count(s.begin(), s.end(), '\'') % 2 == 1;
            if (tok.open) prog->regular = false;
            if (!tok.open) {
                Literal lit;
                lit.bad = !StringLiteralValue(s, lit.value);
                // Only a closed literal gets an entry in literals; its bad flag is set when a '#'
                // code fails to read.
                tok.literal = static_cast<int32_t>(prog->literals.size());
                prog->literals.push_back(std::move(lit));
            }
        }
        prog->tokens.push_back(tok);
    }
    return prog;
}

std::string Cursor::Text() const {
    return std::string(View());
}

std::string SpanText(const Span& s) {
    std::string out;
    // Each token text is followed by one blank, so a, :=, 1 become "a := 1 " with a trailing
    // blank, the same blank after a number that the scan above assumes.
    for (uint32_t i = s.begin; i < s.end; ++i) {
        out += s.prog->Text(s.prog->tokens[i]);
        out += ' ';
    }
    return out;
}

}  // namespace zelmora::macro
