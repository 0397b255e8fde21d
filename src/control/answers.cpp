#include "control/answers.h"

#include "dictionary/postal_field.h"
#include "text/encoding.h"
#include "text/sjis.h"

namespace zelmora::control {

using text::J;

namespace {

constexpr const char* kProduct = "Zelmora！";

// Digits, blanks and hyphens only: what the postal-code field could hold.
bool IsCodeText(std::string_view code) {
    for (char c : code)
        if (!(c >= '0' && c <= '9') && c != '-' && c != ' ') return false;
    return true;
}

// The prefix the page would search for, "" when it would not search at all.
std::string SearchablePrefix(const SjisString& code) {
    if (!IsCodeText(code)) return {};
    dictionary::PostalFieldText field = dictionary::NormalizePostalField({code, 0, 0});
    std::string prefix = dictionary::PostalSearchPrefix(field.text);
    return dictionary::IsSearchablePrefix(prefix) ? prefix : std::string();
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

bool IsPlainText(std::string_view sjis) {
    for (char c : sjis) {
        auto byte = static_cast<unsigned char>(c);
        // CP932 trail bytes are 0x40 and above, never 0x7F: such a byte is a control code.
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    try {
        text::SjisToUtf8(sjis, text::Unmappable::Refuse);
        return true;
    } catch (const text::EncodingError&) {
        return false;
    }
}

Answer AnswerCode(PostalAnswerer& window, const SjisString& code, const SjisString& layout,
                  bool keepLayout) {
    Answer answer;
    SjisString callers = IsPlainText(layout) ? layout : SjisString();
    // The command channel shows the caller's layout from the start, whatever is found.
    if (keepLayout) window.ShowLayout(callers);
    // A code the field would not search for would leave the grid of an earlier search in
    // place, and its count would be taken for this one.
    if (SearchablePrefix(code).empty()) return answer;
    int count = window.Search(code);
    if (count == 0) return answer;
    if (count > 1) {
        answer.found = Found::Several;
        answer.text = SjisString(1, '*');  // not = "*": GCC 12 warns falsely there
        return answer;
    }
    answer.found = Found::One;
    if (keepLayout) {
        answer.text = window.CopyText();
        return answer;
    }
    SjisString own = window.Layout();
    window.ShowLayout(callers);
    answer.text = window.CopyText();
    window.ShowLayout(own);
    return answer;
}

Answer AnswerPoke(PostalAnswerer& window, std::string_view data) {
    data = data.substr(0, data.find('\0'));
    std::size_t bar = data.find('|');
    SjisString code = text::TrimBlanks(data.substr(0, bar));
    SjisString layout =
        bar == std::string_view::npos ? SjisString() : text::TrimBlanks(data.substr(bar + 1));
    return AnswerCode(window, code, layout, false);
}

bool PollCommandChannel(const settings::TReg& reg, PostalAnswerer& window) {
    const SjisString& app = J(kProduct);
    // Read and emptied in one step: a command written between a read and a separate
    // write of the empty text would be lost (and its caller take an old Return).
    std::string command = Upper(reg.TakeText(app, kCtrlKey, "Cmd"));
    if (command != "YFIND") return false;
    reg.WriteText(app, kCtrlKey, "Return", "");
    SjisString layout = reg.ReadText(app, kCtrlKey, "Format");
    SjisString code = reg.ReadText(app, kCtrlKey, "No");
    Answer answer = AnswerCode(window, code, layout, true);
    reg.WriteText(app, kCtrlKey, "Return", answer.found == Found::None ? J("なし") : answer.text);
    if (answer.found == Found::Several) window.Alert();
    return true;
}

}  // namespace zelmora::control
