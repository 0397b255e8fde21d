#pragma once
// ProgressReporter: how long jobs (builders, line macros, updates) show their progress and
// learn of a cancel. The window shows the progress window TMsgBox, with an optional cancel
// button; the command-line tool writes to a terminal; tests fake it.

#include <memory>
#include <string>

namespace zelmora::platform {

class ProgressReporter {
  public:
    virtual ~ProgressReporter() = default;
    // Clears Cancelled, shows text; pinLeft/pinTop >= 0 move the window to that edge.
    virtual void Show(const std::string& text, bool withCancel, int pinLeft, int pinTop) = 0;
    // Sets the text and lets pending events through (repaint, cancel clicks).
    virtual void SetText(const std::string& text) = 0;
    virtual void Hide() = 0;
    virtual bool Cancelled() const = 0;
};

// Text as displayed: every backslash directly followed by "/" becomes a line break (CR LF).
std::string ProgressDisplayText(const std::string& text);

// Writes progress to stderr when it is a terminal, nothing otherwise. Texts are CP932.
std::unique_ptr<ProgressReporter> MakeConsoleProgress();
// Shows nothing; Cancelled() can be set by the owner (tests, headless runs).
class SilentProgress : public ProgressReporter {
  public:
    void Show(const std::string& text, bool, int, int) override {
        text_ = text;
        cancelled_ = false;
    }
    void SetText(const std::string& text) override { text_ = text; }
    void Hide() override {}
    bool Cancelled() const override { return cancelled_; }
    void Cancel() { cancelled_ = true; }
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
    bool cancelled_ = false;
};

}  // namespace zelmora::platform
