#pragma once
// フォルダー設定 (TabFolder): the macro folder, chosen with 参照... only, and whether the
// HTTP service starts with the window.

#include <QString>
#include <optional>

#include "app/windows/options_page.h"

class QCheckBox;
class QLineEdit;

namespace zelmora::app {

class TFolderPage : public TOptionsPage {
  public:
    // The folder picker: title and start folder; the chosen folder, or nothing when
    // cancelled.
    using ChooseFolder =
        std::function<std::optional<QString>(const QString& title, const QString& current)>;

    TFolderPage(std::function<void()> beep, ChooseFolder chooseFolder);

    void LoadOnCreation(const settings::OptionValues& values) override;
    void LoadOnShowing(const settings::OptionValues& values) override;
    void Store(settings::OptionValues& values) const override;

  private:
    void Browse();

    ChooseFolder chooseFolder_;
    QLineEdit* macroFolder_;
    QCheckBox* serve_;
};

}  // namespace zelmora::app
