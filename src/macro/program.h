#pragma once
// A program text scanned once into its tokens. Every text the interpreter cuts out of a
// program (a statement, a branch, a condition, an argument) is made of whole tokens of
// it joined by single blanks, and re-scanning such a text gives the same tokens again;
// so a Span of token indexes stands for that text without building it. Two tokens break
// this: a string literal without its closing quote and a comment (possible only when a
// literal ran over a line end); each runs to the end of whatever text holds it. A program
// holding one is not Regular, and the interpreter builds and re-scans its joined texts
// for real.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "macro/tokenizer.h"

namespace zelmora::macro {

enum class Word : uint8_t {
    None,
    Begin,
    End,
    Repeat,
    Until,
    Case,
    If,
    Then,
    Else,
    For,
    To,
    Downto,
    Do,
    While,
    Of,
    Break,
    Continue,
    Exit,
    Var,
    Or,
    Xor,
    Div,
    Mod,
    And,
    Shl,
    Shr,
    Not,
    Integer,
    Real,
    String,
    Index,
};

enum class Op : uint8_t {
    None,
    LParen,
    RParen,
    Comma,
    Semicolon,
    Colon,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    Plus,
    Minus,
    Star,
    Slash,
    Assign,
    Range,
};

struct NameEntry;

struct Token {
    TokenKind kind = tkEnd;
    Word word = Word::None;  // identifiers that are keywords of some statement or operator
    Op op = Op::None;
    bool open = false;  // a string literal or comment that ran to the end of the text
    uint32_t pos = 0;
    uint32_t len = 0;
    int32_t literal = -1;                // index into Program::literals (closed string literals)
    int64_t intValue = 0;                // number tokens: text to Integer, 0 when it is none
    double realValue = 0;                // number tokens: text to Real, 0.0 when it is none
    mutable NameEntry* entry = nullptr;  // identifiers: resolved on first use
};

// The value of a closed string literal, or the text that failed as a character code.
struct Literal {
    bool bad = false;
    std::string value;
};

struct Program {
    std::string text;
    std::vector<Token> tokens;
    std::vector<Literal> literals;
    std::vector<uint32_t> lineStarts;  // offsets of the lines of text
    std::vector<int> sourceLines;      // for each line of text, its 0-based source line
    int32_t lastEnd = -1;              // index of the last END token, -1 when none
    bool regular = true;               // no open token: joined texts re-scan to the same tokens

    std::string_view Text(const Token& t) const { return {text.data() + t.pos, t.len}; }
    // 1-based source line of a byte offset of text; 0 when unknown.
    int SourceLineAt(uint32_t offset) const;
};

std::unique_ptr<Program> BuildProgram(std::string text, std::vector<int> sourceLines = {});

// The value of a string literal token text; false when its character code is not a
// number, with the text that failed in value.
bool StringLiteralValue(std::string_view text, std::string& value);

struct Span {
    const Program* prog = nullptr;
    uint32_t begin = 0;
    uint32_t end = 0;
};

// Walks the tokens of a span; past its end it stands on tkEnd.
class Cursor {
  public:
    explicit Cursor(const Span& s) : prog_(s.prog), i_(s.begin), end_(s.end) {}

    bool AtEnd() const { return i_ >= end_; }
    const Token* Current() const { return AtEnd() ? nullptr : &prog_->tokens[i_]; }
    TokenKind Kind() const { return AtEnd() ? tkEnd : prog_->tokens[i_].kind; }
    bool Is(Op op) const { return !AtEnd() && prog_->tokens[i_].op == op; }
    bool Is(Word w) const { return !AtEnd() && prog_->tokens[i_].word == w; }
    void Next() {
        if (i_ < end_) ++i_;
    }
    uint32_t Index() const { return i_; }
    const Program& Prog() const { return *prog_; }
    // The token text ("" at the end).
    std::string Text() const;
    std::string_view View() const {
        return AtEnd() ? std::string_view() : prog_->Text(prog_->tokens[i_]);
    }
    // The rest of the text from the current token on.
    Span Rest() const { return {prog_, i_, end_}; }
    // The tokens from first up to the current one (joined by the interpreter).
    Span Taken(uint32_t first) const { return {prog_, first, i_}; }

  private:
    const Program* prog_;
    uint32_t i_;
    uint32_t end_;
};

// The text a span stands for: its tokens, each followed by one blank.
std::string SpanText(const Span& s);

}  // namespace zelmora::macro
