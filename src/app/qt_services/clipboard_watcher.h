#pragma once
// The clipboard watcher done with Qt: QClipboard's change signal for the X11 CLIPBOARD
// selection (XFixes tells a window in the background too).

#include <QObject>

#include "platform/clipboard_watcher.h"

namespace zelmora::app {

class QtClipboardWatcher : public QObject, public platform::ClipboardWatcher {
    Q_OBJECT
  public:
    QtClipboardWatcher();
    // Not on Qt's Wayland backend, which tells only the focused window.
    bool Available() const override;
};

// The watcher in use by the window: the Qt one unless a test installs another.
platform::ClipboardWatcher& CurrentClipboardWatcher();
void SetCurrentClipboardWatcher(platform::ClipboardWatcher* watcher);

}  // namespace zelmora::app
