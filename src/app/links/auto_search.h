#pragma once
// The clipboard auto-search of the main window. With the switch tbMacroC on, every text
// another program puts on the clipboard is taken as input: a postal code (kind 0) or an
// address (kind 1) is searched on its page and a single hit is put back on the clipboard
// as soon as the change has been handled; kind 2 runs a line macro over the copied lines.
// What the window itself puts on the clipboard (its copies, its answers) is never input.

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "dictionary/session.h"
#include "platform/clipboard_watcher.h"
#include "text/encoding.h"

class QAction;
class QToolBar;
class QToolButton;

namespace zelmora::app {

class SearchWindow;
class TAutoSearchPanel;

// The window's controls the auto-search drives: the switch on the tool bar and its menu
// item, which show its state, and the tool bar, below which its panel opens.
struct AutoSearchSwitch {
    QToolBar* toolBar;
    QToolButton* button;  // tbMacroC
    QAction* menuItem;    // M_DoMacroC
};

class TAutoSearch : public QObject {
    Q_OBJECT
  public:
    TAutoSearch(SearchWindow& window, AutoSearchSwitch controls, dictionary::Session& session,
                platform::ClipboardWatcher& watcher);
    ~TAutoSearch() override;

    // Is the switch down (the auto-search on)?
    bool ButtonDown() const;
    int AutoSearchKind() const { return kind_; }
    const std::string& AutoMacroName() const { return macroName_; }
    bool WatchSuspended() const { return watchSuspended_; }
    bool CopyPending() const { return copyPending_; }

    // The window's creation steps: the switch goes off and changes are ignored until the
    // end, which forgets the kind.
    void BeginCreation();
    void EndCreation();
    // The batch conversion window keeps the watcher off while it is open; on its close the
    // watcher is back as it was, without taking what the window left on the clipboard.
    void HoldWatcher();
    void ReleaseWatcher();

    // A click on tbMacroC that left it down (opens the panel) or up (switches off).
    void ButtonClicked(bool down);
    // The watcher's report of a change.
    void ClipboardChanged();
    // Step 3 of the Timer1 tick: the watcher goes off with the switch, and an answer not
    // yet written goes onto the clipboard.
    void Tick();

    // Sounds one beep (tests count them).
    std::function<void()> beep;
    // The trace: the kind and the number of rows found (kind 2: the macro's name).
    std::function<void(int kind, const QString& what)> onSearched;

  private:
    void OpenPanel();
    void PanelClosed(bool ok);
    void SwitchOff();
    void Watch(bool on);
    void Handle(const SjisString& text);
    bool SearchLine(const SjisString& line);
    SjisString LineAnswer(const SjisString& line);
    // end: the copy's own line end ("\n" or "\r\n"), which the answer keeps.
    void AnswerLines(const std::vector<SjisString>& lines, const std::string& end);
    void RunLineMacro();
    void Answer(int count);
    void Deliver(SjisString answer);
    void WriteAnswer();
    void BringToFront();

    SearchWindow& window_;
    AutoSearchSwitch switch_;
    dictionary::Session& session_;
    platform::ClipboardWatcher& watcher_;
    TAutoSearchPanel* panel_;
    int kind_ = -1;
    std::string macroName_;
    bool watchSuspended_ = false;
    bool copyPending_ = false;
    SjisString answer_;         // what goes onto the clipboard while copyPending_
    bool handling_ = false;     // a change is being handled (its message boxes pump events)
    bool held_ = false;         // the batch window is open
    bool watchWanted_ = false;  // the watcher's state to come back to after it
    bool quiet_ = false;        // turning the watcher back on after the batch window
};

}  // namespace zelmora::app
