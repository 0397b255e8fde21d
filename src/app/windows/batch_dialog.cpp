/*
 * Implements the batch conversion dialog. A tab bar picks one of four source and target modes, the
 * file rows show only for file ends, and a list offers the line macros of the macro folder.
 * Showing the dialog lays out the rows and refills the list, installing the default macros first.
 * StartConversion checks the input in a fixed order, disables the body, and runs the macro through
 * a TYMacro built on the session, the clipboard and a progress window. It records the result and
 * the macro name so that EditMacro can open the editor at the failing line. running_ blocks a
 * second start and any reject during a run. ShowDoMacro wraps the modal run in a guard that
 * suspends the clipboard watcher and restores it on every exit.
 */
#include "app/windows/batch_dialog.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/controls/enter_controls.h"
#include "app/qt_services/platform_services.h"
#include "app/qt_services/qt_text.h"
#include "app/qt_services/throttled_pump.h"
#include "app/windows/macro_edit_dialog.h"
#include "app/windows/progress_window.h"
#include "files/paths.h"
#include "linemacro/default_macros.h"
#include "platform/dialogs.h"
#include "platform/file_dialogs.h"
#include "platform/message_pump.h"
#include "settings/settings_storage.h"
#include "text/encoding.h"

namespace zelmora::app {

namespace {

// Both browse dialogs offer every file with this single filter.
const platform::FileFilter kAnyFile{"すべてのファイル", "*"};

QLabel* NewLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

QPushButton* NewButton(const char* name, const char* text, QWidget* parent) {
    auto* button = new QPushButton(U(text), parent);
    button->setObjectName(name);
    // Without auto-default, a focused button does not take Enter away from the default 変換開始.
    button->setAutoDefault(false);
    return button;
}

// Restores the watcher however the window ends.
class WatcherSuspended {
  public:
    // Calls suspend at once; the destructor calls restore, so restore also runs when exec exits by
    // an exception.
    explicit WatcherSuspended(const WatcherHooks& hooks) : hooks_(hooks) {
        if (hooks_.suspend) hooks_.suspend();
    }
    ~WatcherSuspended() {
        if (hooks_.restore) hooks_.restore();
    }
    WatcherSuspended(const WatcherSuspended&) = delete;
    WatcherSuspended& operator=(const WatcherSuspended&) = delete;

  private:
    // Held by reference, so the hooks passed to ShowDoMacro must outlive the guard; as that
    // function's parameter, they do.
    const WatcherHooks& hooks_;
};

}  // namespace

TDlgDoMacro::TDlgDoMacro(dictionary::Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
    setObjectName("DlgDoMacro");
    setWindowTitle(U("一括変換の実行"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The controls sit on one body, disabled during a run; the progress window, a child
    // window of this one, stays usable for its cancel button.
    body_ = new QWidget(this);
    body_->setObjectName("body");
    outer->addWidget(body_);
    auto* layout = new QVBoxLayout(body_);

    TabControl1 = new QTabBar(body_);
    TabControl1->setObjectName("TabControl1");
    // The tab order fixes the mode numbers: index 0 is FileToFile (1), and CurrentMode adds one to
    // the index.
    for (const char* tab :
         {"ﾌｧｲﾙ→ﾌｧｲﾙ", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ→ｸﾘｯﾌﾟﾎﾞｰﾄﾞ", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ→ﾌｧｲﾙ", "ﾌｧｲﾙ→ｸﾘｯﾌﾟﾎﾞｰﾄﾞ"})
        TabControl1->addTab(U(tab));
    TabControl1->setExpanding(false);
    layout->addWidget(TabControl1);

    BuildFileRows(layout);

    lblMacro = NewLabel("lblMacro", body_);
    lblMacro->setText(U("実行する行マクロ"));
    lstMacro = new QListWidget(body_);
    GiveRowsRoom(lstMacro);
    lstMacro->setObjectName("lstMacro");
    lstMacro->setAccessibleName(U("実行する行マクロ"));
    lblMacro->setBuddy(lstMacro);
    layout->addWidget(lblMacro);
    layout->addWidget(lstMacro, 1);

    btnEdit = NewButton("btnEdit", "行マクロの編集...", body_);
    btnStart = NewButton("btnStart", "変換開始", body_);
    btnStart->setDefault(true);
    btnCancel = NewButton("btnCancel", "キャンセル", body_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnEdit);
    buttons->addStretch();
    buttons->addWidget(btnStart);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // Disabled until the list has a current row; the currentRowChanged connection turns it on.
    btnEdit->setEnabled(false);
    resize(640, 420);

    ConnectControls();
    // The rows are laid out once now for tab 0, and again on every tab change.
    LayOutRows();
}

// The source and target file rows; the tab decides which of them show.
void TDlgDoMacro::BuildFileRows(QVBoxLayout* layout) {
    lblSource = NewLabel("lblSource", body_);
    edSource = new QLineEdit(body_);
    edSource->setObjectName("edSource");
    edSource->setAccessibleName(U("変換元のファイル"));
    btnSource = NewButton("btnSource", "参照...", body_);
    btnSource->setAccessibleName(U("参照... (変換元)"));
    lblTarget = NewLabel("lblTarget", body_);
    edTarget = new QLineEdit(body_);
    edTarget->setObjectName("edTarget");
    edTarget->setAccessibleName(U("変換結果のファイル"));
    btnTarget = NewButton("btnTarget", "参照...", body_);
    btnTarget->setAccessibleName(U("参照... (変換結果)"));
    auto* rows = new QGridLayout;
    rows->addWidget(lblSource, 0, 0, 1, 2);
    rows->addWidget(edSource, 1, 0);
    rows->addWidget(btnSource, 1, 1);
    rows->addWidget(lblTarget, 2, 0, 1, 2);
    rows->addWidget(edTarget, 3, 0);
    rows->addWidget(btnTarget, 3, 1);
    rows->setColumnStretch(0, 1);
    // Hidden boxes keep their room, so the window does not jump between the tabs.
    for (QWidget* w : {static_cast<QWidget*>(edSource), static_cast<QWidget*>(btnSource),
                       static_cast<QWidget*>(edTarget), static_cast<QWidget*>(btnTarget)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    layout->addLayout(rows);
}

void TDlgDoMacro::ConnectControls() {
    // Defaults to the macro editor window, with this dialog as its parent.
    openEditor = [this](const std::string& macro, int line) { ShowMacroEdit(this, macro, line); };
    connect(TabControl1, &QTabBar::currentChanged, this, &TDlgDoMacro::LayOutRows);
    connect(btnSource, &QPushButton::clicked, this, &TDlgDoMacro::BrowseSource);
    connect(btnTarget, &QPushButton::clicked, this, &TDlgDoMacro::BrowseTarget);
    // currentRowChanged gives -1 when no row is current, which disables 行マクロの編集... again.
    connect(lstMacro, &QListWidget::currentRowChanged, this,
            [this](int row) { btnEdit->setEnabled(row >= 0); });
    connect(btnEdit, &QPushButton::clicked, this, &TDlgDoMacro::EditMacro);
    connect(btnStart, &QPushButton::clicked, this, &TDlgDoMacro::StartConversion);
    connect(btnCancel, &QPushButton::clicked, this, &TDlgDoMacro::reject);
}

void TDlgDoMacro::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Laid out again before the focus choice below, which depends on whether the source row is
    // shown.
    LayOutRows();
    // Refilled on every showing, so macros added or edited since then appear; the previous
    // selection is lost.
    FillMacroList();
    // Keyboard users start with the source file; Shift+Tab reaches the tabs.
    if (edSource->isVisibleTo(this))
        edSource->setFocus();
    else
        lstMacro->setFocus();
}

void TDlgDoMacro::LayOutRows() {
    Mode mode = CurrentMode();
    // Example: tab 3 is FileToClip (4), which shows only the source row and labels the target as
    // the clipboard.
    bool sourceFile = mode == FileToFile || mode == FileToClip;
    bool targetFile = mode == FileToFile || mode == ClipToFile;
    lblSource->setText(sourceFile ? U("変換元のファイル") : U("変換元 ＝ クリップボード"));
    lblTarget->setText(targetFile ? U("変換結果のファイル") : U("変換先 ＝ クリップボード"));
    edSource->setVisible(sourceFile);
    btnSource->setVisible(sourceFile);
    edTarget->setVisible(targetFile);
    btnTarget->setVisible(targetFile);
}

void TDlgDoMacro::FillMacroList() {
    std::string folder = settings::ResolveMacroFolder();
    // A first start finds something to run, as the command-line tool does.
    linemacro::InstallDefaultMacros(folder);
    macros_ = linemacro::ListMacroFiles(folder);
    lstMacro->clear();
    for (const auto& macro : macros_) lstMacro->addItem(Q(linemacro::MacroListEntry(macro)));
    btnEdit->setEnabled(false);
}

void TDlgDoMacro::BrowseSource() {
    std::optional<std::string> chosen = platform::CurrentFileDialogs().OpenFileNameAt(
        text::J("変換元のファイル"), kAnyFile, edSource->text().toStdString());
    if (chosen) edSource->setText(QString::fromStdString(*chosen));
}

void TDlgDoMacro::BrowseTarget() {
    std::optional<std::string> chosen = platform::CurrentFileDialogs().SaveFileNameAt(
        text::J("変換結果のファイル"), kAnyFile, edTarget->text().toStdString());
    if (chosen) edTarget->setText(QString::fromStdString(*chosen));
}

void TDlgDoMacro::EditMacro() {
    int row = lstMacro->currentRow();
    if (row < 0 || !openEditor) return;
    // FillMacroList fills macros_ and the list rows together, so the row indexes macros_ directly.
    const std::string& name = macros_[row].fileName;
    // After a macro error the editor opens on the line the message was about.
    int line = last_.outcome == linemacro::ConversionResult::Outcome::Failed && lastMacro_ == name
                   ? last_.macroLine
                   : 0;
    // Any other case passes 0, the macro's start: a run that succeeded, no run yet, or a failure
    // in a different macro.
    openEditor(name, line);
}

void TDlgDoMacro::Tell(const char* utf8Text) {
    platform::CurrentDialogs().MessageBox(text::J(utf8Text), "",
                                          {platform::Buttons::Ok, platform::Icon::Information});
}

// The checks run in the order shown and stop at the first failure, so each attempt shows at most
// one message.
bool TDlgDoMacro::Check() {
    if (lstMacro->currentRow() < 0) {
        Tell("実行する行マクロを選んでください。");
        return false;
    }
    // isVisibleTo follows the tab, so leftover text in a hidden file row is neither required nor
    // read here.
    if (edSource->isVisibleTo(this) && edSource->text().isEmpty()) {
        Tell("変換元のファイルを指定してください。");
        return false;
    }
    if (edTarget->isVisibleTo(this) && edTarget->text().isEmpty()) {
        Tell("変換結果のファイルを指定してください。");
        return false;
    }
    Mode mode = CurrentMode();
    // The clipboard is read now only to refuse an empty source before any macro runs.
    if ((mode == ClipToClip || mode == ClipToFile) && CurrentClipboard().GetText().empty()) {
        Tell("クリップボードに変換元のデータがありません。");
        return false;
    }
    return true;
}

void TDlgDoMacro::StartConversion() {
    // running_ refuses a second start while one is in progress, because the message pump keeps
    // events flowing during a run.
    if (running_ || !Check()) return;
    std::string name = macros_[lstMacro->currentRow()].fileName;
    running_ = true;
    body_->setEnabled(false);
    // Cleared first, so a run that throws leaves LastResult at its default rather than at the
    // previous outcome.
    last_ = {};
    try {
        // The pump and its scope live only for this run; declared before progress and runtime,
        // they are destroyed after them.
        ThrottledPump pump(platform::CurrentMessagePump());
        platform::ScopedMessagePump pumpScope(pump);
        TQtMsgBox progress(this);
        linemacro::TYMacro runtime(session_, CurrentClipboard(), progress);
        Run(runtime, "!" + name);
        last_ = runtime.LastResult();
        // Recorded only when Run returns, so a thrown exception leaves the previous macro name
        // next to the cleared result.
        lastMacro_ = name;
    } catch (const std::exception& e) {
        // The conversions report their own problems; what escapes them (the dictionaries
        // could not be reloaded) is still worth a word.
        platform::CurrentDialogs().MessageBox(e.what(), "",
                                              {platform::Buttons::Ok, platform::Icon::Error});
    }
    // Reached after success or after a caught exception, so the body is enabled again and a new
    // start is allowed.
    body_->setEnabled(true);
    running_ = false;
    lstMacro->setFocus();
}

void TDlgDoMacro::Run(linemacro::TYMacro& runtime, const std::string& macro) {
    // A relative name is taken against the current folder; the name is what follows the
    // last "/", so a box ending in "/" names no file.
    std::string source = edSource->text().toStdString();
    std::string target = edTarget->text().toStdString();
    // Each mode reads only the boxes its tab shows; the other box's text is ignored.
    switch (CurrentMode()) {
        case FileToFile:
            runtime.CopyFileToFile(files::PathDir(source), files::PathFileName(source),
                                   files::PathDir(target), files::PathFileName(target), macro);
            break;
        case ClipToClip:
            runtime.CopyClipToClip(macro);
            break;
        case ClipToFile:
            runtime.CopyClipToFile(files::PathDir(target), files::PathFileName(target), macro);
            break;
        case FileToClip:
            runtime.CopyFileToClip(files::PathDir(source), files::PathFileName(source), macro);
            break;
    }
}

void TDlgDoMacro::reject() {
    // Escape also arrives here through QDialog, so during a run it is ignored too.
    if (running_) return;
    QDialog::reject();
}

void ShowDoMacro(QWidget* parent, dictionary::Session& session, const WatcherHooks& hooks) {
    // Declared before the window, so the window is destroyed first and restore runs after it has
    // closed.
    WatcherSuspended suspended(hooks);
    TDlgDoMacro window(session, parent);
    window.exec();
}

}  // namespace zelmora::app
