#pragma once
// TDlgOption1: the options window "オプション設定". Five pages edit working copies of every
// setting (copy layout and omit patterns, macro folder, city and town rules, block words,
// repeat notations); OK writes them all with SaveSettings, ｷｬﾝｾﾙ writes nothing.

#include <QDialog>
#include <QFrame>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "settings/option_entries.h"
#include "settings/settings_storage.h"
#include "text/sjis_string.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

namespace zelmora::app {

class TOptionsPage;

// The item editor of a notation box: a pop-up panel with one grid row per item (a choice
// of "9 数字", "A ｱﾙﾌｧﾍﾞｯﾄ", "任意の文字" and the text of a 任意の文字 item) and the
// buttons 挿入, 削除, ＯＫ, 取消. ＯＫ hands the box text (items separated by code 1) to
// onAccept. The texts are typed in line edits of their own, never in the grid's item
// editor: an input method committing to the grid would reopen that editor without end.
class TItemEditor : public QFrame {
    Q_OBJECT
  public:
    explicit TItemEditor(QWidget* parent);
    // Fills the grid from a box text and shows the panel below the box.
    void Open(const SjisString& box, QWidget* below);
    std::vector<settings::ItemRow> Rows() const;

    std::function<void(const SjisString& box)> onAccept;
    std::function<void()> beep;

    // The text box of a row ("edItemText").
    QLineEdit* TextBox(int row) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void SetRows(const std::vector<settings::ItemRow>& rows);
    void InsertRow(int at, const settings::ItemRow& row);
    int RowOf(const QWidget* cell) const;
    void Accept();

    QTableWidget* grid_;
};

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
    QWidget* BuildNotationPage();
    QGridLayout* BuildNotationBoxes(QWidget* page);
    void ConnectNotationPage(QWidget* page);
    void LoadOnCreation();
    void LoadOnShowing();

    void ChooseRange(bool range);
    void NotationClicked();
    void ConnectorEdited(const QString& text);
    void NotationEdit(bool add);
    void NotationDelete();
    void OpenItemEditor(QLineEdit* box);
    void SetBox(QLineEdit* box, const SjisString& items);

    template <class T>
    T* Child(const QString& name) const {
        return findChild<T*>(name);
    }

    std::function<void(const SjisString&)> showLayout_;
    QTabWidget* pages_;
    std::vector<TOptionsPage*> optionPages_;  // the pages that load and store themselves
    QListWidget* notations_;
    std::vector<SjisString> notationLines_;  // stored lines, parallel to notations_
    std::set<std::string> unreadFiles_;      // rule files shown empty: refused when read
    QRadioButton *range_, *separator_;
    QLineEdit *connector_, *leadIn_, *start_, *repeat_, *last_;
    QLabel* repeatLabel_;
    QPushButton* repeatButton_;
    QString connectorShown_;  // the last connector text that fitted
    TItemEditor* itemEditor_;
    bool loadingNotation_ = false;
};

// Opens the options window modally on its first page; the main window reloads its
// settings afterwards, whichever button closed it.
void ShowOptions(QWidget* parent, const std::function<void(const SjisString&)>& showLayout);

}  // namespace zelmora::app
