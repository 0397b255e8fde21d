#pragma once
// Modal message box and input box. Style flags and answers keep the Win32 numbers, since
// macros pass and compare them as plain integers. Texts are CP932.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/service_slot.h"

namespace zelmora::platform {

// Buttons (low 4 bits).
constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_OKCANCEL = 0x1;
constexpr uint32_t MB_ABORTRETRYIGNORE = 0x2;
constexpr uint32_t MB_YESNOCANCEL = 0x3;
constexpr uint32_t MB_YESNO = 0x4;
constexpr uint32_t MB_RETRYCANCEL = 0x5;
// Icons.
constexpr uint32_t MB_ICONHAND = 0x10;
constexpr uint32_t MB_ICONERROR = MB_ICONHAND;
constexpr uint32_t MB_ICONQUESTION = 0x20;
constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
constexpr uint32_t MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr uint32_t MB_ICONASTERISK = 0x40;
constexpr uint32_t MB_ICONINFORMATION = MB_ICONASTERISK;
// Default button.
constexpr uint32_t MB_DEFBUTTON1 = 0x000;
constexpr uint32_t MB_DEFBUTTON2 = 0x100;
constexpr uint32_t MB_DEFBUTTON3 = 0x200;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The answers a style offers, in the order of its buttons.
std::vector<int> MessageBoxButtons(uint32_t flags);
// The answer of the default button of a style.
int MessageBoxDefault(uint32_t flags);

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // Shows text under caption with the buttons and icon of flags; the button pressed.
    virtual int MessageBox(const std::string& text, const std::string& caption, uint32_t flags) = 0;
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
    int MessageBox(const std::string& text, const std::string& caption, uint32_t flags) override;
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
        uint32_t flags = 0;
    };
    int MessageBox(const std::string& text, const std::string& caption, uint32_t flags) override;
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& value) override;

    std::deque<int> messageAnswers;
    std::deque<std::optional<std::string>> inputAnswers;
    std::vector<Shown> messages;
    std::vector<Shown> inputs;  // caption, prompt (as text), flags 0
};

}  // namespace zelmora::platform
