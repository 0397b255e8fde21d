#pragma once
// The clipboard watcher: one report for every change of the clipboard while it is enabled,
// also for changes made by other programs while the window is neither focused nor on top.

#include <functional>
#include <string>

#include "platform/clipboard.h"

namespace zelmora::platform {

class ClipboardWatcher {
  public:
    virtual ~ClipboardWatcher() = default;

    bool Enabled() const { return enabled_; }
    // Turning the watcher on reports the clipboard once, at once, as if it had just changed:
    // a write made while it was off (by a line macro, say) is seen, and the flag that is
    // to absorb it is used up instead of eating the user's next copy.
    void SetEnabled(bool on);
    // False where the desktop does not tell about other programs' changes.
    virtual bool Available() const { return true; }

    // Called for every reported change.
    std::function<void()> onChange;

  protected:
    // The platform form calls this for every change of the clipboard.
    void Changed();

  private:
    bool enabled_ = false;
};

// Tests: a clipboard whose every write is a change, as on a desktop (the window's own
// writes included), with a count of the writes. SetText is this program's write;
// CopyInOtherProgram stands for another program's.
class FakeWatchedClipboard : public Clipboard, public ClipboardWatcher {
  public:
    std::string GetText() override { return text_; }
    void SetText(const std::string& text) override;
    bool HoldsOwnText() override { return own_; }
    void CopyInOtherProgram(const std::string& text);
    int writes = 0;

  private:
    void Write(const std::string& text, bool own);

    std::string text_;
    bool own_ = false;
};

}  // namespace zelmora::platform
