/*
 * Builds the folder settings page: a read-only macro folder box that only the injected folder
 * picker fills, and a check box for starting the HTTP service with the window. LoadOnCreation sets
 * the folder once, when the window is made, while LoadOnShowing resets the check box each time the
 * window is shown. Store writes both back into the OptionValues.
 */
#include "app/windows/options_folder_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/qt_services/qt_text.h"
#include "app/windows/options_parts.h"

namespace zelmora::app {

using namespace options_parts;

TFolderPage::TFolderPage(std::function<void()> beep, ChooseFolder chooseFolder)
    : TOptionsPage("TabFolder", std::move(beep)), chooseFolder_(std::move(chooseFolder)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewLabel("マクロの格納場所", this));
    auto* row = new QHBoxLayout;
    macroFolder_ = NewEdit("edMacroFolder", this);
    macroFolder_->setReadOnly(true);  // chosen with 参照... only
    macroFolder_->setAccessibleName(U("マクロの格納場所"));
    auto* browse = NewButton("btnBrowse", "参照...", this);
    row->addWidget(macroFolder_, 1);
    row->addWidget(browse);
    layout->addLayout(row);
    // The service of zelmora-cli serve, for spreadsheets and web forms (docs/serve.md).
    serve_ = new QCheckBox(U("ウィンドウと一緒に HTTP サービス (http://127.0.0.1:8747) を開始する"),
                           this);
    serve_->setObjectName("cbServe");
    layout->addWidget(serve_);
    layout->addStretch();
    // The lambda runs Browse, so the picker opens at whatever folder the box shows now.
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
}

void TFolderPage::Browse() {
    // The current text is passed as the start folder, so the picker opens where the last choice
    // left off.
    std::optional<QString> folder =
        chooseFolder_(U("マクロの格納場所を指定してください。"), macroFolder_->text());
    // A cancelled picker returns nothing and leaves the box as it was.
    if (folder) macroFolder_->setText(*folder);
}

void TFolderPage::LoadOnCreation(const settings::OptionValues& values) {
    macroFolder_->setText(QString::fromStdString(values.macroFolder));
}

void TFolderPage::LoadOnShowing(const settings::OptionValues& values) {
    serve_->setChecked(values.serveWithWindow);
}

void TFolderPage::Store(settings::OptionValues& values) const {
    // QString::toStdString gives UTF-8, so the stored folder is UTF-8.
    values.macroFolder = macroFolder_->text().toStdString();
    values.serveWithWindow = serve_->isChecked();
}

}  // namespace zelmora::app
