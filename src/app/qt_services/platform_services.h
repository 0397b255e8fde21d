#pragma once
// The platform services of the core, done with Qt: the clipboard as CP932 text, message
// and input boxes, message pumping, the wait cursor and the beep.

#include <QString>
#include <memory>

#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/message_pump.h"
#include "platform/wait_cursor.h"

namespace zelmora::app {

// The system clipboard (X11 CLIPBOARD). Text goes out as Unicode and comes in as CP932;
// a character that CP932 cannot hold comes in as "〓".
class QtClipboard : public platform::Clipboard {
  public:
    std::string GetText() override;
    // An empty text empties the clipboard.
    void SetText(const std::string& text) override;
    // The X11 selection's owner is this program.
    bool HoldsOwnText() override;
    // Empties the clipboard.
    void Clear();
};

// The program's caption: the main window's title, and the caption of every message and
// input box that names none of its own, from the second-start notice on.
QString ProgramCaption();

// QMessageBox and QInputDialog; an empty caption shows ProgramCaption().
class QtDialogs : public platform::Dialogs {
  public:
    platform::Answer MessageBox(const std::string& text, const std::string& caption,
                                platform::MessageStyle style) override;
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& value) override;
};

class QtMessagePump : public platform::MessagePump {
  public:
    void ProcessMessages() override;
};

// The wait cursor over every window of the program (Qt's override cursor, which nests).
class QtCursorService : public platform::CursorService {
  public:
    void SetWaitCursor(bool wait) override;
};

// The clipboard in use by the window: the Qt one unless a test installs another.
platform::Clipboard& CurrentClipboard();
void SetCurrentClipboard(platform::Clipboard* clipboard);

void Beep();
// Beeps so far in this process (the tests hear them through this).
int BeepCount();

// Loads Qt's own Japanese texts (context menus, standard dialogs) into the application;
// false when the translation is not installed (Debian qt6-translations-l10n).
bool LoadQtJapanese();

}  // namespace zelmora::app
