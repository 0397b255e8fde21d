#pragma once
// What the links (the clipboard auto-search, the command channel) ask of the main window:
// bring a page to the front, enter a text there (which searches it), count the rows and
// copy the answer. They hold this instead of the window, whose header they do not include.

#include <QString>
#include <functional>

#include "text/sjis_string.h"

class QWidget;

namespace zelmora::app {

class SearchWindow {
  public:
    virtual ~SearchWindow() = default;

    // Brings a page to the front (0 = 郵便番号検索 ... 3 = 住所検索（住所全体を指定）).
    virtual void ShowPage(int index) = 0;
    // Puts a code into txtYubin, which searches it; the same code again is searched anew.
    virtual void EnterPostalCode(const QString& code) = 0;
    // Puts an address into edAddress and searches it.
    virtual void EnterAddress(const QString& address) = 0;
    // The rows in the grid.
    virtual int Count() const = 0;
    // The copy text of the selected row for a copy mode (CopyMode).
    virtual SjisString BuildCopyText(int mode) = 0;
    // The copy layout in use, the one pnlCopy shows, and a new one shown and used.
    virtual SjisString CopyLayout() const = 0;
    virtual QString ShownCopyLayout() const = 0;
    virtual void ShowCopyLayout(const SjisString& layout) = 0;
    // Step 2 of every Timer1 tick (nullptr: none).
    virtual void SetCommandPoll(std::function<void()> poll) = 0;
    // The window itself: brought to the front, the place of the auto-search's panel.
    virtual QWidget& Widget() = 0;

  protected:
    SearchWindow() = default;
    SearchWindow(const SearchWindow&) = default;
    SearchWindow& operator=(const SearchWindow&) = default;
};

}  // namespace zelmora::app
