#pragma once
// TDlgOption1: the options window "オプション設定". Five pages edit working copies of every
// setting (copy layout and omit patterns, macro folder, city and town rules, block words,
// repeat notations); OK writes them all with SaveSettings, ｷｬﾝｾﾙ writes nothing.

#include <QDialog>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "settings/settings_storage.h"
#include "text/sjis_string.h"

class QTabWidget;

namespace zelmora::app {

class TItemEditor;
class TNotationPage;
class TOptionsPage;

class TDlgOption1 : public QDialog {
    Q_OBJECT
  public:
    // showLayout shows a copy layout in the main window: when the window is shown (the
    // layout of the stored items) and after a successful OK (the new one).
    explicit TDlgOption1(QWidget* parent = nullptr,
                         std::function<void(const SjisString&)> showLayout = {});

    // The working copies as SaveSettings takes them. Throws settings::SettingsError with
    // the message for the user when the omit box holds text Shift_JIS cannot hold.
    settings::OptionValues Values() const;
    // The box text of a notation box (items separated by code 1), by object name.
    SjisString BoxText(const char* name) const;

    // OK: SaveSettings, then close; a failed write is shown and the window stays open.
    void accept() override;

    // Tests replace these: the beep, and the folder picker (title and start folder; the
    // chosen folder, or nothing when cancelled).
    std::function<void()> beep;
    std::function<std::optional<QString>(const QString& title, const QString& current)>
        chooseFolder;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void AddPage(TOptionsPage* page, const char* caption);
    void LoadOnCreation();
    void LoadOnShowing();

    std::function<void(const SjisString&)> showLayout_;
    QTabWidget* pages_;
    std::vector<TOptionsPage*> optionPages_;  // the pages that load and store themselves
    std::set<std::string> unreadFiles_;       // rule files shown empty: refused when read
    TNotationPage* notation_;
    TItemEditor* itemEditor_;
};

// Opens the options window modally on its first page; the main window reloads its
// settings afterwards, whichever button closed it.
void ShowOptions(QWidget* parent, const std::function<void(const SjisString&)>& showLayout);

}  // namespace zelmora::app
