#pragma once
// 住所のコピー方法の設定 (TabCopy): the hyphen option, the items まとめてコピー copies
// in their order, and the omit patterns of the town.

#include "app/windows/options_page.h"

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace zelmora::app {

class TCopyPage : public TOptionsPage {
  public:
    explicit TCopyPage(std::function<void()> beep);

    // The stored choices, and the focus on the first box.
    void LoadOnShowing(const settings::OptionValues& values) override;
    void Store(settings::OptionValues& values) const override;

  private:
    void Connect();
    void ChooseItem();
    void RemoveItem();
    void MoveItem(int delta);
    void EnableButtons(bool chosenSelected);

    QCheckBox* hyphen_;
    QListWidget *items_, *chosen_;
    QPushButton *select_, *remove_, *up_, *down_;
    QPlainTextEdit* omit_;
};

}  // namespace zelmora::app
