/*
 * The options dialog builds its five pages as tabs and keeps them in optionPages_. It loads them
 * from settings::ReadOptionValues once at construction and again on every show the program itself
 * makes. OK gathers each page's Store into one OptionValues, adds the files that could not be
 * read, and hands it to SaveSettings. It then reports any files left unwritten, and a
 * SettingsError keeps the window open. The pages reach beep and the folder picker through lambdas
 * that call the public members, so replacing those members after construction still takes effect.
 */
#include "app/windows/options_dialog.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/qt_services/file_dialogs.h"
#include "app/qt_services/platform_services.h"
#include "app/qt_services/qt_text.h"
#include "app/windows/options_copy_page.h"
#include "app/windows/options_folder_page.h"
#include "app/windows/options_item_editor.h"
#include "app/windows/options_notation_page.h"
#include "app/windows/options_parts.h"
#include "app/windows/options_rule_pages.h"
#include "platform/dialogs.h"
#include "settings/copy_layout.h"
#include "settings/settings_error.h"
#include "text/encoding.h"

namespace zelmora::app {

using settings::SettingsError;
using text::J;

using namespace options_parts;

TDlgOption1::TDlgOption1(QWidget* parent, std::function<void(const SjisString&)> showLayout)
    : QDialog(parent), showLayout_(std::move(showLayout)) {
    setObjectName("DlgOption1");
    setWindowTitle(U("オプション設定"));
    beep = [] { Beep(); };
    chooseFolder = [this](const QString& title, const QString& current) -> std::optional<QString> {
        QFileDialog dialog(this, title, current);
        dialog.setObjectName("FolderDlg");
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        PrepareFileDialog(dialog);
        // Cancelling, or closing with nothing selected, gives no folder.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        QString folder = dialog.selectedFiles().front();
        if (folder.isEmpty()) return std::nullopt;
        return folder;
    };
    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl1");
    AddPage(new TCopyPage([this] { beep(); }), "住所のコピー方法の設定");
    AddPage(new TFolderPage([this] { beep(); },
                            [this](const QString& title, const QString& current) {
                                return chooseFolder(title, current);
                            }),
            "フォルダー設定");
    AddPage(new TCityPage([this] { beep(); }), "検索設定（市区町村）");
    AddPage(new TTownPage([this] { beep(); }), "検索設定(町名、番地-1)");
    notation_ = new TNotationPage([this] { beep(); });
    AddPage(notation_, "検索設定(町名、番地-2)");
    pages_->setUsesScrollButtons(false);  // every page's tab in sight
    itemEditor_ = new TItemEditor(this);
    itemEditor_->beep = [this] { beep(); };
    // The notation page opens this one shared item editor for its boxes.
    notation_->UseItemEditor(itemEditor_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = NewButton("OKBtn", "OK", this);
    ok->setDefault(false);
    auto* cancel = NewButton("CancelBtn", "ｷｬﾝｾﾙ", this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &TDlgOption1::accept);
    connect(cancel, &QPushButton::clicked, this, &TDlgOption1::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);
    resize(760, 560);
    // The pages are filled from the stored values at once, before any showing.
    LoadOnCreation();
}

void TDlgOption1::AddPage(TOptionsPage* page, const char* caption) {
    pages_->addTab(page, U(caption));
    optionPages_.push_back(page);
}

void TDlgOption1::LoadOnCreation() {
    settings::OptionValues values = settings::ReadOptionValues();
    for (TOptionsPage* page : optionPages_) page->LoadOnCreation(values);
    // unreadFiles_ is a set, so a file reported by both loads is kept once. It only grows during
    // the dialog's life.
    unreadFiles_.insert(values.unreadFiles.begin(), values.unreadFiles.end());
}

void TDlgOption1::LoadOnShowing() {
    // Every program-made show starts on the first page and reloads the stored values, which drops
    // any edits an earlier Cancel left in the pages.
    pages_->setCurrentIndex(0);
    settings::OptionValues values = settings::ReadOptionValues();
    for (TOptionsPage* page : optionPages_) page->LoadOnShowing(values);
    unreadFiles_.insert(values.unreadFiles.begin(), values.unreadFiles.end());
    // The main window is shown the layout built from the stored items, not from the unsaved edits.
    if (showLayout_) showLayout_(settings::BuildCopyLayout(values.copyItems));
}

void TDlgOption1::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for example restoring a minimised
    // window. They do not reload, so edits in progress stay.
    if (!event->spontaneous()) LoadOnShowing();
    QDialog::showEvent(event);
}

settings::OptionValues TDlgOption1::Values() const {
    settings::OptionValues values;
    // Every page appends its own fields into the same values, in tab order.
    for (const TOptionsPage* page : optionPages_) page->Store(values);
    values.unreadFiles = unreadFiles_;
    return values;
}

void TDlgOption1::accept() {
    std::vector<std::string> kept;
    try {
        // SaveSettings gives back the paths it left unwritten; showLayout_ is passed so it can
        // show the new layout.
        kept = settings::SaveSettings(Values(), showLayout_);
    } catch (const SettingsError& e) {
        // The files written before the failure keep their new content; the window stays.
        platform::CurrentDialogs().MessageBox(e.what(), "",
                                              {platform::Buttons::Ok, platform::Icon::Error});
        return;
    }
    if (!kept.empty()) {
        // Their lists were shown empty for want of reading them: saving those would have
        // destroyed the files. Everything else is saved.
        SjisString message =
            J("次のファイルは読み込めなかったため（通常のファイルでないか、"
              "2 MB を超えています）、書き換えずにそのまま残しました。");
        for (const auto& path : kept)
            message += "\r" + text::Utf8ToSjis(path, text::Unmappable::Substitute);
        platform::CurrentDialogs().MessageBox(message, "",
                                              {platform::Buttons::Ok, platform::Icon::Warning});
    }
    // The dialog closes only after the save has gone through.
    QDialog::accept();
}

SjisString TDlgOption1::BoxText(const char* name) const {
    return notation_->BoxText(name);
}

void ShowOptions(QWidget* parent, const std::function<void(const SjisString&)>& showLayout) {
    // The dialog lives on the stack, so it is destroyed when exec returns, whichever button closed
    // it.
    TDlgOption1 dialog(parent, showLayout);
    dialog.exec();
}

}  // namespace zelmora::app
