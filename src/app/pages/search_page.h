#pragma once
// What the four search pages of the main window share: what the window hands each page
// (the session, the rules, the one result grid, the dictionaries the kind boxes choose),
// the slot the grid sits in while the page is in front, and commands whose errors are
// shown in a message box.

#include <QVBoxLayout>
#include <QWidget>
#include <functional>

#include "address/name_search.h"
#include "dictionary/session.h"
#include "settings/rule_files.h"

namespace zelmora::app {

class TResultGrid;

// The kind boxes 一般 and 事業所 as they stand.
struct KindChoice {
    bool general = true;
    bool business = true;

    // Whether rows of a dictionary kind (1 = general, 2 = business) are shown.
    bool Shows(int kind) const { return kind == 1 ? general : business; }
    address::DictionarySelection Selection() const;
};

// What a page needs from the window that holds it; the window outlives its pages.
struct PageContext {
    dictionary::Session& session;
    const settings::RuleSet& rules;  // reloaded in place when the options close
    TResultGrid& grid;
    std::function<KindChoice()> kinds;
};

class SearchPage : public QWidget {
    Q_OBJECT
  public:
    // The layout the shared grid goes into while this page is in front.
    QVBoxLayout& GridSlot() const { return *gridSlot_; }
    // The page has come to the front: its first field takes the focus.
    virtual void FocusFirstField() = 0;
    // The kind boxes changed: a page whose rows depend on them searches again.
    virtual void RepeatSearch() {}

  protected:
    explicit SearchPage(const PageContext& context);
    // A slot for the grid under the page's own controls, taking the rest of the height.
    void AddGridSlot(QVBoxLayout& pageLayout);
    // A slot for the grid in a holder of its own (beside the lists of リスト検索).
    void SetGridSlot(QVBoxLayout* slot) { gridSlot_ = slot; }
    // A message box with the information icon (text in UTF-8).
    static void Information(const char* message);
    // Nothing but blanks to search.
    static bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

    const PageContext context_;

  private:
    QVBoxLayout* gridSlot_ = nullptr;
};

// Runs a command; an error is shown in a message box and the window goes on.
void Guard(const std::function<void()>& command);

}  // namespace zelmora::app
