/*
 * Passes clipboard changes to onChange only while enabled; the fake clipboard turns each of its
 * writes into one such change.
 */
#include "platform/clipboard_watcher.h"

namespace zelmora::platform {

void ClipboardWatcher::SetEnabled(bool on) {
    bool was = enabled_;
    enabled_ = on;
    if (on && !was && onChange) onChange();
}

void ClipboardWatcher::Changed() {
    if (enabled_ && onChange) onChange();
}

void FakeWatchedClipboard::SetText(const std::string& text) {
    Write(text, true);
}

void FakeWatchedClipboard::CopyInOtherProgram(const std::string& text) {
    Write(text, false);
}

// Text and ownership are stored before Changed, so the handler already sees the new text and
// HoldsOwnText.
void FakeWatchedClipboard::Write(const std::string& text, bool own) {
    text_ = text;
    own_ = own;
    ++writes;
    Changed();
}

}  // namespace zelmora::platform
