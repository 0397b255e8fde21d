/*
 * Turns macro style numbers into message-box styles and the answers their buttons give. The
 * dialogs are then implemented twice: once on the terminal, where a box is printed to stderr and
 * answered from stdin or by its default button, and once as a test fake that answers from queues.
 * The console form is what the slot returns until another is installed.
 */
#include "platform/dialogs.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "text/encoding.h"

namespace zelmora::platform {

namespace {

ConsoleDialogs consoleDialogs;
// CurrentDialogs returns these console dialogs while nothing is installed or after
// SetCurrentDialogs(nullptr).
ServiceSlot<Dialogs> dialogsSlot{consoleDialogs};

const char* ButtonName(Answer answer) {
    switch (answer) {
        case Answer::Ok:
            return "OK";
        case Answer::Cancel:
            return "Cancel";
        case Answer::Abort:
            return "Abort";
        case Answer::Retry:
            return "Retry";
        case Answer::Ignore:
            return "Ignore";
        case Answer::Yes:
            return "Yes";
        case Answer::No:
            break;
    }
    return "No";
}

bool Interactive() {
    // Only a terminal on stdin is asked; pipes and files get the default answer or a cancel.
    return isatty(STDIN_FILENO) != 0;
}

std::string Shown(const std::string& sjis) {
    return text::SjisToUtf8(sjis, text::Unmappable::Substitute);
}

}  // namespace

MessageStyle StyleFromFlags(uint32_t flags) {
    MessageStyle style;
    // Example: flags 0x124 give buttons 4 (YesNo), icon 0x20 (Question) and default button 1, so
    // MessageBoxDefault answers No. A button number above RetryCancel leaves Ok.
    uint32_t buttons = flags & 0xF;
    if (buttons <= static_cast<uint32_t>(Buttons::RetryCancel))
        style.buttons = static_cast<Buttons>(buttons);
    // A value outside the listed icons matches no case and leaves Icon::None.
    switch (static_cast<Icon>(flags & 0xF0)) {
        case Icon::Error:
        case Icon::Question:
        case Icon::Warning:
        case Icon::Information:
            style.icon = static_cast<Icon>(flags & 0xF0);
            break;
        case Icon::None:
            break;
    }
    style.defaultButton = (flags >> 8) & 0xF;
    return style;
}

std::vector<Answer> MessageBoxButtons(Buttons buttons) {
    switch (buttons) {
        case Buttons::OkCancel:
            return {Answer::Ok, Answer::Cancel};
        case Buttons::AbortRetryIgnore:
            return {Answer::Abort, Answer::Retry, Answer::Ignore};
        case Buttons::YesNoCancel:
            return {Answer::Yes, Answer::No, Answer::Cancel};
        case Buttons::YesNo:
            return {Answer::Yes, Answer::No};
        case Buttons::RetryCancel:
            return {Answer::Retry, Answer::Cancel};
        case Buttons::Ok:
            break;
    }
    return {Answer::Ok};
}

Answer MessageBoxDefault(const MessageStyle& style) {
    std::vector<Answer> buttons = MessageBoxButtons(style.buttons);
    size_t n = style.defaultButton;
    // An index past the buttons falls back to the first: YesNo with defaultButton 3 gives Yes.
    return buttons[n < buttons.size() ? n : 0];
}

template <>
ServiceSlot<Dialogs>& SlotOf<Dialogs>() {
    return dialogsSlot;
}

Answer ConsoleDialogs::MessageBox(const std::string& text, const std::string& caption,
                                  MessageStyle style) {
    std::vector<Answer> buttons = MessageBoxButtons(style.buttons);
    Answer fallback = MessageBoxDefault(style);
    std::fprintf(stderr, "[%s] %s\n", Shown(caption).c_str(), Shown(text).c_str());
    // With a single button there is nothing to choose, so it answers without reading stdin.
    if (buttons.size() == 1 || !Interactive()) return fallback;
    for (;;) {
        std::fprintf(stderr, "  ");
        // Buttons are numbered from 1 and the default is marked with an asterisk, e.g. "1=Yes*
        // 2=No".
        for (size_t i = 0; i < buttons.size(); ++i)
            std::fprintf(stderr, "%zu=%s%s ", i + 1, ButtonName(buttons[i]),
                         buttons[i] == fallback ? "*" : "");
        std::fprintf(stderr, "> ");
        std::string answer;
        // End of input and an empty line both take the default; a number out of range, or text
        // that atoi reads as 0, shows the choice again.
        if (!std::getline(std::cin, answer)) return fallback;
        if (answer.empty()) return fallback;
        size_t n = static_cast<size_t>(std::atoi(answer.c_str()));
        if (n >= 1 && n <= buttons.size()) return buttons[n - 1];
    }
}

std::optional<std::string> ConsoleDialogs::InputBox(const std::string& caption,
                                                    const std::string& prompt,
                                                    const std::string& value) {
    std::fprintf(stderr, "[%s] %s (%s): ", Shown(caption).c_str(), Shown(prompt).c_str(),
                 Shown(value).c_str());
    if (!Interactive()) {
        std::fprintf(stderr, "\n");
        return std::nullopt;
    }
    std::string answer;
    if (!std::getline(std::cin, answer)) return std::nullopt;
    // An empty line keeps the offered value unchanged; end of input cancels.
    if (answer.empty()) return value;
    // A character that CP932 cannot hold becomes a visible substitute.
    return text::Utf8ToSjis(answer, text::Unmappable::Substitute);
}

Answer FakeDialogs::MessageBox(const std::string& text, const std::string& caption,
                               MessageStyle style) {
    messages.push_back({text, caption, style});
    // Once the queue is used up, the default button of the style answers.
    if (messageAnswers.empty()) return MessageBoxDefault(style);
    Answer answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

std::optional<std::string> FakeDialogs::InputBox(const std::string& caption,
                                                 const std::string& prompt, const std::string&) {
    // The prompt goes into the text field, and the offered value is not recorded.
    inputs.push_back({prompt, caption, {}});
    // An empty queue cancels, and so does a queued nullopt.
    if (inputAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

}  // namespace zelmora::platform
