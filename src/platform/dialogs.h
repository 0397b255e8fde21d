#pragma once
// Modal message box and input box. Texts are CP932.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/service_slot.h"

namespace zelmora::platform {

// The enums keep the Win32 numbers, since macros pass styles and compare answers as plain
// integers; StyleFromFlags is where a macro's number becomes a style.
enum class Buttons : uint32_t {
    Ok = 0x0,
    OkCancel = 0x1,
    AbortRetryIgnore = 0x2,
    YesNoCancel = 0x3,
    YesNo = 0x4,
    RetryCancel = 0x5,
};
enum class Icon : uint32_t {
    None = 0x00,
    Error = 0x10,
    Question = 0x20,
    Warning = 0x30,
    Information = 0x40,
};
// The button pressed.
enum class Answer : int {
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
};

struct MessageStyle {
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    // Which button is the default, counted from 0; past the last one it is the first.
    size_t defaultButton = 0;
    bool operator==(const MessageStyle&) const = default;
};

// A macro's style number: buttons in bits 0-3, icon in bits 4-7, default button in bits 8-11.
// Numbers it does not know show OK and no icon.
MessageStyle StyleFromFlags(uint32_t flags);
// The answers a set of buttons offers, in the order of its buttons.
std::vector<Answer> MessageBoxButtons(Buttons buttons);
// The answer of the default button of a style.
Answer MessageBoxDefault(const MessageStyle& style);

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // Shows text under caption with the buttons and icon of style; the button pressed.
    virtual Answer MessageBox(const std::string& text, const std::string& caption,
                              MessageStyle style) = 0;
    // The edited text on OK, nothing on cancel.
    virtual std::optional<std::string> InputBox(const std::string& caption,
                                                const std::string& prompt,
                                                const std::string& value) = 0;
};

template <>
ServiceSlot<Dialogs>& SlotOf<Dialogs>();
// The dialogs in use: the ones installed by SetCurrentDialogs, else the console ones.
inline Dialogs& CurrentDialogs() {
    return SlotOf<Dialogs>().Current();
}
// nullptr puts the console dialogs back. The caller keeps ownership.
inline void SetCurrentDialogs(Dialogs* dialogs) {
    SlotOf<Dialogs>().Set(dialogs);
}
// Installs dialogs for the lifetime of the object and restores the previous ones after.
using ScopedDialogs = Scoped<Dialogs>;

// Terminal dialogs for the command-line tool: the box goes to stderr in UTF-8 and, when
// stdin is a terminal, the answer is read from it; otherwise the default button is taken
// and an input box is cancelled.
class ConsoleDialogs : public Dialogs {
  public:
    Answer MessageBox(const std::string& text, const std::string& caption,
                      MessageStyle style) override;
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& value) override;
};

// Tests: records every box and answers from queues (the default button and cancel when
// a queue is empty).
class FakeDialogs : public Dialogs {
  public:
    struct Shown {
        std::string text;
        std::string caption;
        MessageStyle style;
    };
    Answer MessageBox(const std::string& text, const std::string& caption,
                      MessageStyle style) override;
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& value) override;

    std::deque<Answer> messageAnswers;
    std::deque<std::optional<std::string>> inputAnswers;
    std::vector<Shown> messages;
    std::vector<Shown> inputs;  // caption, prompt (as text), no style
};

}  // namespace zelmora::platform
