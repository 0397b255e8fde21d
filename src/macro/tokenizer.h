#pragma once
// TPPAParser: the byte-oriented tokenizer every stage of the interpreter walks with, and
// NormalizeSource, which turns program lines into the canonical text the stages re-scan.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::macro {

enum TokenKind : uint8_t {
    tkEnd = 0,
    tkSymbol = 1,
    tkString = 2,
    tkInteger = 3,
    tkReal = 4,
    tkComment = 7,
    tkIdent = 8,
    tkOperator = 100,
};

// Scans the token that follows pos in text (a NUL byte ends the text as its end does).
// On return start is the token's first byte and pos the byte after it.
TokenKind ScanToken(std::string_view text, size_t& pos, size_t& start);

class TPPAParser {
  public:
    // Copies text and stands on its first token.
    explicit TPPAParser(std::string_view text);

    // Scans the next token; at the end it keeps answering tkEnd.
    TokenKind NextToken();
    TokenKind Kind() const { return kind_; }
    std::string TokenText() const;
    std::string TokenUpper() const;
    // Advances when the current token equals word as a whole, without regard to case.
    bool Accept(std::string_view word);
    // 0-based offset of the current token in the text.
    size_t TokenPos() const { return tokenStart_; }

  private:
    std::string buffer_;
    size_t position_ = 0;
    size_t tokenStart_ = 0;
    TokenKind kind_ = tkEnd;
};

// The program text with comments, blank lines and extra blanks gone: tokens of a line
// separated by one blank, every kept line followed by CR LF. A string literal holding a
// NUL byte is a syntax error (MacroError) naming its 1-based source line.
std::string NormalizeSource(const std::vector<std::string>& lines);
// The same, also telling for each kept line the index of the source line it came from.
std::string NormalizeSource(const std::vector<std::string>& lines, std::vector<int>& keptLines);

}  // namespace zelmora::macro
