#pragma once
// What both external channels answer: the registry command channel, polled on the
// window's 500 ms tick, and the poke of a socket conversation. The window supplies the
// search and the copy text through PostalAnswerer; the rules of the answers live here.

#include <string>
#include <string_view>

#include "settings/registry.h"
#include "text/sjis_string.h"

namespace zelmora::control {

// The product key and the command channel's key and values.
inline constexpr const char* kCtrlKey = "Ctrl";

// The window's side of a command.
class PostalAnswerer {
  public:
    virtual ~PostalAnswerer() = default;
    // Puts code into the postal-code field of the page 郵便番号検索 (the page shown stays)
    // and runs its search; returns the number of entries found.
    virtual int Search(const SjisString& code) = 0;
    // The copy layout shown in the window, and showing another one there.
    virtual SjisString Layout() const = 0;
    virtual void ShowLayout(const SjisString& layout) = 0;
    // The layout copy text (まとめてコピー) of the current row.
    virtual SjisString CopyText() = 0;
    // Several entries: two beeps and the window to the front.
    virtual void Alert() = 0;
};

// How many entries a command found, as the socket's poke answer reports it.
enum class Found { None = 0, One = 1, Several = 2 };

struct Answer {
    Found found = Found::None;
    SjisString text;
};

// True for text made of valid CP932 characters without control characters.
bool IsPlainText(std::string_view sjis);

// Runs the search for a caller's code and takes the answer with layout shown while the
// copy text is built. A code that is not plain digits, blanks and hyphens, or that does
// not make a prefix the page searches for, finds nothing without touching the window. A
// layout that is not plain text counts as empty. keepLayout: the caller's layout stays
// shown afterwards (registry), else the window's own comes back (socket). Several entries
// answer "*"; the caller alerts the user once the answer is out.
Answer AnswerCode(PostalAnswerer& window, const SjisString& code, const SjisString& layout,
                  bool keepLayout);

// A socket poke: "code|layout", each part trimmed of blanks; no "|" means no layout. The
// text ends at its first NUL, as clipboard text does. Nothing found answers the empty text.
// Does not alert: the window does that after the answer has been sent.
Answer AnswerPoke(PostalAnswerer& window, std::string_view data);

// One look at the registry command channel: read Cmd and empty it; for YFIND (any letter
// case) empty Return, look up No with the layout Format (kept shown) and write the answer
// to Return: the copy text, "なし" or "*" (then alerting the window). Returns true when a
// command was carried out.
bool PollCommandChannel(const settings::TReg& reg, PostalAnswerer& window);

}  // namespace zelmora::control
