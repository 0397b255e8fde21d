#include "platform/dialogs.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "text/encoding.h"

namespace zelmora::platform {

namespace {

ConsoleDialogs consoleDialogs;
ServiceSlot<Dialogs> dialogsSlot{consoleDialogs};

const char* ButtonName(int id) {
    switch (id) {
        case IDOK:
            return "OK";
        case IDCANCEL:
            return "Cancel";
        case IDABORT:
            return "Abort";
        case IDRETRY:
            return "Retry";
        case IDIGNORE:
            return "Ignore";
        case IDYES:
            return "Yes";
        default:
            return "No";
    }
}

bool Interactive() {
    return isatty(STDIN_FILENO) != 0;
}

std::string Shown(const std::string& sjis) {
    return text::SjisToUtf8(sjis, text::Unmappable::Substitute);
}

}  // namespace

std::vector<int> MessageBoxButtons(uint32_t flags) {
    switch (flags & 0xF) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        default:
            return {IDOK};
    }
}

int MessageBoxDefault(uint32_t flags) {
    std::vector<int> buttons = MessageBoxButtons(flags);
    size_t n = (flags >> 8) & 0xF;
    return buttons[n < buttons.size() ? n : 0];
}

template <>
ServiceSlot<Dialogs>& SlotOf<Dialogs>() {
    return dialogsSlot;
}

int ConsoleDialogs::MessageBox(const std::string& text, const std::string& caption,
                               uint32_t flags) {
    std::vector<int> buttons = MessageBoxButtons(flags);
    int fallback = MessageBoxDefault(flags);
    std::fprintf(stderr, "[%s] %s\n", Shown(caption).c_str(), Shown(text).c_str());
    if (buttons.size() == 1 || !Interactive()) return fallback;
    for (;;) {
        std::fprintf(stderr, "  ");
        for (size_t i = 0; i < buttons.size(); ++i)
            std::fprintf(stderr, "%zu=%s%s ", i + 1, ButtonName(buttons[i]),
                         buttons[i] == fallback ? "*" : "");
        std::fprintf(stderr, "> ");
        std::string answer;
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
    if (answer.empty()) return value;
    // A character that CP932 cannot hold becomes a visible substitute.
    return text::Utf8ToSjis(answer, text::Unmappable::Substitute);
}

int FakeDialogs::MessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
    messages.push_back({text, caption, flags});
    if (messageAnswers.empty()) return MessageBoxDefault(flags);
    int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

std::optional<std::string> FakeDialogs::InputBox(const std::string& caption,
                                                 const std::string& prompt, const std::string&) {
    inputs.push_back({prompt, caption, 0});
    if (inputAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

}  // namespace zelmora::platform
