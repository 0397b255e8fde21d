#pragma once
// 検索設定(町名、番地-2) (TabNotation): the repeat and range notations of ZEDOROR3.CFG, read
// when the window is made. A chosen line fills the connector box and the four item boxes
// (導入部, 開始, 繰り返し, 最終), which the item editor edits.

#include <QString>
#include <vector>

#include "app/windows/options_page.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QGridLayout;
class QRadioButton;

namespace zelmora::app {

class TItemEditor;

class TNotationPage : public TOptionsPage {
  public:
    explicit TNotationPage(std::function<void()> beep);

    // The window's item editor, which the ▼ buttons open below their boxes.
    void UseItemEditor(TItemEditor* editor) { itemEditor_ = editor; }

    void LoadOnCreation(const settings::OptionValues& values) override;
    void Store(settings::OptionValues& values) const override;

    // The box text of an item box (items separated by code 1), by object name.
    SjisString BoxText(const char* name) const;

  private:
    QGridLayout* BuildBoxes();
    void Connect();
    void ChooseRange(bool range);
    void Clicked();
    void ConnectorEdited(const QString& text);
    void Edit(bool add);
    void Delete();
    void OpenItemEditor(QLineEdit* box);
    void SetBox(QLineEdit* box, const SjisString& items);
    // The items SetBox gave a box (the shown text is not them).
    static SjisString Items(const QLineEdit* box);
    void EnableLineButtons(bool enabled);

    QListWidget* notations_;
    std::vector<SjisString> notationLines_;  // stored lines, parallel to notations_
    QRadioButton *range_, *separator_;
    QLineEdit *connector_, *leadIn_, *start_, *repeat_, *last_;
    QLabel* repeatLabel_;
    QPushButton* repeatButton_;
    QPushButton *change_, *delete_, *add_;
    QString connectorShown_;  // the last connector text that fitted
    TItemEditor* itemEditor_ = nullptr;
    bool loadingNotation_ = false;
};

}  // namespace zelmora::app
