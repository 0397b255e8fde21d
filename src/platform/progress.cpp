/*
 * Converts progress texts for display and writes them as one self-overwriting stderr line when
 * stderr is a terminal.
 */
#include "platform/progress.h"

#include <unistd.h>

#include <cstdio>

#include "text/encoding.h"

namespace zelmora::platform {

std::string ProgressDisplayText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Example: the backslash-slash pair in "50%\/done" becomes CR LF; a trailing backslash is
        // copied as is.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '/') {
            out += "\r\n";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {

// One line on stderr, rewritten in place with a carriage return.
class ConsoleProgress : public ProgressReporter {
  public:
    ConsoleProgress() : terminal_(isatty(STDERR_FILENO) != 0) {}
    // Hiding on destruction leaves no stale progress line before later output.
    ~ConsoleProgress() override { Hide(); }
    void Show(const std::string& text, bool, int, int) override { SetText(text); }
    void SetText(const std::string& text) override {
        if (!terminal_) return;
        std::string shown = text::SjisToUtf8(ProgressDisplayText(text));
        // Line breaks become spaces; a break would stop the carriage return from overwriting the
        // earlier text.
        for (char& c : shown)
            if (c == '\r' || c == '\n') c = ' ';
        // The carriage return goes back to the line start, and ESC [K erases the old text before
        // the new text is written.
        std::fprintf(stderr, "\r\033[K%s", shown.c_str());
        std::fflush(stderr);
        visible_ = true;
    }
    void Hide() override {
        if (!visible_) return;
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
        visible_ = false;
    }
    bool Cancelled() const override { return false; }

  private:
    bool terminal_;
    bool visible_ = false;
};

}  // namespace

std::unique_ptr<ProgressReporter> MakeConsoleProgress() {
    return std::make_unique<ConsoleProgress>();
}

}  // namespace zelmora::platform
