// TfrmZLMR: building the window, its creation steps, page changes and the count panel.

#include "app/windows/main_window.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>

#include "app/links/auto_search.h"
#include "app/links/serve_host.h"
#include "app/qt_services/clipboard_watcher.h"
#include "app/qt_services/platform_services.h"
#include "app/qt_services/qt_text.h"
#include "app/windows/about_box.h"
#include "app/windows/batch_dialog.h"
#include "app/windows/data_make_dialog.h"
#include "app/windows/dictionary_dates_dialog.h"
#include "app/windows/help_viewer.h"
#include "app/windows/macro_edit_dialog.h"
#include "dictionary/dropped_files.h"
#include "files/program_folder.h"
#include "platform/dialogs.h"
#include "settings/copy_layout.h"
#include "settings/rule_files.h"
#include "settings/settings_storage.h"
#include "text/encoding.h"
#include "text/sjis.h"
#include "update/sample_dictionary.h"

namespace zelmora::app {

using text::J;

namespace {

// The product name, converted with J, names the registry section where Path/Exe is written and
// whose Ctrl key the destructor removes.
constexpr const char* kProduct = "Zelmora！";
// Each Timer1 tick runs TimerTick, so the count panel, the command channel and the auto-search are
// polled twice a second.
constexpr int kCountInterval = 500;  // ms, Timer1

// Makes a text-only tool button with an object name, a caption and a tooltip, appends it to bar
// and returns it so the caller can keep the pointer; the bar is its parent.
QToolButton* ToolButton(QToolBar* bar, const char* name, const char* text, const char* hint) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(U(text));
    button->setToolTip(U(hint));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(button);
    return button;
}

// Appends an action to menu and names it after the window layout; the pointer is returned so the
// caller can keep and connect it.
QAction* MenuItem(QMenu* menu, const char* name, const char* caption) {
    QAction* action = menu->addAction(U(caption));
    action->setObjectName(name);
    return action;
}

// The label is parented to parent, so it goes with the tool bar it is placed on.
QLabel* Label(const char* text, QWidget* parent) {
    return new QLabel(U(text), parent);
}

}  // namespace

// The build order matters: the tool bar and the menus must exist before TAutoSearch takes tbMacroC
// and M_DoMacroC, and every control before ConnectCommands and ConnectPages take their pointers.
TfrmZLMR::TfrmZLMR(dictionary::Session& session, settings::TReg reg, QWidget* parent,
                   DictionaryLoad load)
    : QMainWindow(parent),
      session_(session),
      reg_(std::move(reg)),
      loadPending_(load == DictionaryLoad::AfterFirstPaint) {
    setObjectName("frmZLMR");
    GR1 = new TResultGrid(this);
    BuildToolBar();
    BuildMenus();
    BuildPages();
    BuildCopyMenu();
    autoSearch_ = new TAutoSearch(*this, {ToolBar1, tbMacroC, M_DoMacroC}, session_,
                                  CurrentClipboardWatcher());
    // Without a watcher able to see other programs' copies, both auto-search commands go into
    // unavailable_, and Enable then keeps them off whatever later steps ask; the tooltips and the
    // status tip say why.
    if (!CurrentClipboardWatcher().Available()) {
        unavailable_.push_back(tbMacroC);
        unavailable_.push_back(M_DoMacroC);
        QString hint =
            U("この画面 (Wayland) では、ほかのプログラムのコピーを知ることができない"
              "ため、クリップボード経由での自動検索は使えません");
        tbMacroC->setToolTip(hint);
        M_DoMacroC->setToolTip(hint);
        M_DoMacroC->setStatusTip(hint);
    }
    // Switches the unavailable commands off now; ApplyDictionaryPresence later enables controls
    // only through Enable, which filters them again.
    for (QObject* later : unavailable_) Enable(later, false);
    // Timer1 is only set up here; CreateStep starts it, and restarts it on every later run.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(kCountInterval);
    ConnectCommands();
    ConnectPages();
    resize(960, 600);
    // With a deferred load, CreateStep only notes which dictionary files are present, and
    // DeferDictionaryLoad arranges the reading for after the first drawing.
    CreateStep();
    if (loadPending_) DeferDictionaryLoad();
}

// Members are torn down only after this body, so these explicit resets decide that the service and
// the auto-search go before the rest of the window.
TfrmZLMR::~TfrmZLMR() {
    serveHost_.reset();  // answers in progress are finished while the session is still there
    delete autoSearch_;  // no clipboard report reaches a window half gone
    // The command channel lives only as long as the window.
    reg_.RemoveKey(J(kProduct), "Ctrl");
}

// Builds two tool bars so that KeepToolsInSight can move the second, holding 自動検索, 一括変換 and the
// count, onto a row of its own. Both take drops and are watched by eventFilter for drags, drops
// and layout requests.
void TfrmZLMR::BuildToolBar() {
    ToolBar1 = addToolBar(U("ToolBar1"));
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    // Accepting drops on the bar is what lets eventFilter receive DragEnter and Drop for it.
    ToolBar1->setAcceptDrops(true);
    ToolBar1->installEventFilter(this);
    tbDCreate = ToolButton(ToolBar1, "tbDCreate", "辞書生成", "郵便番号データを生成します");
    tbExit = ToolButton(ToolBar1, "tbExit", "終了", "終了します。");
    ToolBar1->addSeparator();
    // pnlCopy shows the current copy layout; CreateStep fills it from the stored layout.
    pnlCopy = new QLabel(ToolBar1);
    pnlCopy->setObjectName("pnlCopy");
    pnlCopy->setFrameShape(QFrame::StyledPanel);
    pnlCopy->setFrameShadow(QFrame::Sunken);
    pnlCopy->setMinimumWidth(150);
    ToolBar1->addWidget(pnlCopy);
    tbCopy = ToolButton(ToolBar1, "tbCopy", "コピー", "選択中の行をクリップボードにコピーします。");
    tbCOpt = ToolButton(ToolBar1, "tbCOpt", "設定", "住所のコピー方法、その他の設定です。");
    ToolBar1->addSeparator();
    ToolBar1->addWidget(Label(" 対象 ", ToolBar1));
    cbFIppan = new QCheckBox(U("一般"), ToolBar1);
    cbFIppan->setObjectName("cbFIppan");
    cbFJigyosho = new QCheckBox(U("事業所"), ToolBar1);
    cbFJigyosho->setObjectName("cbFJigyosho");
    ToolBar1->addWidget(cbFIppan);
    ToolBar1->addWidget(cbFJigyosho);
    ToolBar2 = addToolBar(U("ToolBar2"));
    ToolBar2->setObjectName("ToolBar2");
    ToolBar2->setMovable(false);
    ToolBar2->setAcceptDrops(true);  // the whole tool bar takes the published files
    ToolBar2->installEventFilter(this);
    tbMacroC = ToolButton(ToolBar2, "tbMacroC", "自動検索", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ経由での自動検索");
    tbMacro = ToolButton(ToolBar2, "tbMacro", "一括変換", "自動実行をします");
    ToolBar2->addSeparator();
    // pnKensu holds the result count, right-aligned; UpdateCountPanel writes it only when the text
    // changes.
    pnKensu = new QLabel(ToolBar2);
    pnKensu->setObjectName("pnKensu");
    pnKensu->setFrameShape(QFrame::StyledPanel);
    pnKensu->setFrameShadow(QFrame::Sunken);
    pnKensu->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pnKensu->setMinimumWidth(80);
    ToolBar2->addWidget(pnKensu);
}

// Builds the six menus of the menu bar; their actions are connected in ConnectCommands, and the
// edit and find item states are set when those menus open.
void TfrmZLMR::BuildMenus() {
    mnuFile = menuBar()->addMenu(U("ファイル(&F)"));
    mnuFile->setObjectName("mnuFile");
    M_CreateData = MenuItem(mnuFile, "M_CreateData", "辞書データの生成(&C)");
    mnuFile->addSeparator();
    M_Exit = MenuItem(mnuFile, "M_Exit", "終了(&X)");

    mnuEdit = menuBar()->addMenu(U("編集(&E)"));
    mnuEdit->setObjectName("mnuEdit");
    M_Copy = MenuItem(mnuEdit, "M_Copy", "選択行コピー(&C)...");
    mnuEdit->addSeparator();
    M_CopyField = MenuItem(mnuEdit, "M_CopyField", "複写(&C)");
    M_CopyField->setShortcuts(QKeySequence::Copy);  // Ctrl+C first, and the desktop's others
    M_Cut = MenuItem(mnuEdit, "M_Cut", "切り取り(&T)");
    M_Cut->setShortcuts(QKeySequence::Cut);
    M_Paste = MenuItem(mnuEdit, "M_Paste", "貼り付け(&P)");
    M_Paste->setShortcuts(QKeySequence::Paste);

    mnuFind = menuBar()->addMenu(U("検索(&S)"));
    mnuFind->setObjectName("mnuFind");
    M_Find1 = MenuItem(mnuFind, "M_Find1", "〒 - 再検索");
    mnuFind->addSeparator();
    M_Find2 = MenuItem(mnuFind, "M_Find2", "住所 - 漢字検索");
    M_Find3 = MenuItem(mnuFind, "M_Find3", "住所 - 読み検索");
    mnuFind->addSeparator();
    M_Find4 = MenuItem(mnuFind, "M_Find4", "住所 - 詳細検索");

    mnuAuto = menuBar()->addMenu(U("自動実行(&M)"));
    mnuAuto->setObjectName("mnuAuto");
    M_DoMacroC = MenuItem(mnuAuto, "M_DoMacroC", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ経由での自動検索");
    M_DoMacro = MenuItem(mnuAuto, "M_DoMacro", "一括変換実行(&L) ...");
    mnuAuto->addSeparator();
    M_MacroEdit = MenuItem(mnuAuto, "M_MacroEdit", "一括変換用　行マクロ編集...");

    mnuOption = menuBar()->addMenu(U("オプション(&O)"));
    mnuOption->setObjectName("mnuOption");
    M_Option1 = MenuItem(mnuOption, "M_Option1", "ｵﾌﾟｼｮﾝ設定(&C)...");

    mnuHelp = menuBar()->addMenu(U("ヘルプ(&H)"));
    mnuHelp->setObjectName("mnuHelp");
    M_Help1 = MenuItem(mnuHelp, "M_Help1", "Zelmora! ヘルプ (&J)");
    // F1 opens the help from anywhere in the window, not only from the open menu.
    M_Help1->setShortcut(QKeySequence(Qt::Key_F1));
    M_Help2 = MenuItem(mnuHelp, "M_Help2", "辞書の日付　...");
    mnuHelp->addSeparator();
    M_About = MenuItem(mnuHelp, "M_About", "バージョン情報...");
}

// The index into items is both the position in the menu and the mode passed to CopyToClipboard:
// the fifth item, named M_Copy6, calls CopyToClipboard(4).
void TfrmZLMR::BuildCopyMenu() {
    ppmCopy = new QMenu(this);
    ppmCopy->setObjectName("ppmCopy");
    struct Item {
        const char* name;
        const char* caption;
    };
    static const Item items[9] = {
        {"M_Copy0", "まとめてコピー"},           {"M_Copy1", "郵便番号をコピー"},
        {"M_Copy2", "都道府県名をコピー"},       {"M_Copy3", "市区町村名をコピー"},
        {"M_Copy6", "市区町村名(読み)をコピー"}, {"M_Copy4", "町域等をコピー"},
        {"M_Copy7", "町域等(読み)をコピー"},     {"M_Copy5", "事業所名をコピー"},
        {"M_Copy8", "事業所名(読み)をコピー"},
    };
    // The bound 9 matches the sizes of items and copyActions.
    for (int mode = 0; mode < 9; ++mode) {
        copyActions[mode] = MenuItem(ppmCopy, items[mode].name, items[mode].caption);
        // Each action captures its own mode by value and runs the copy inside Guard.
        connect(copyActions[mode], &QAction::triggered, this,
                [this, mode] { Guard([&] { CopyToClipboard(mode); }); });
    }
}

// The commands of the menus and the tool bar.
void TfrmZLMR::ConnectCommands() {
    connect(M_Exit, &QAction::triggered, this, &QWidget::close);
    // The data-make window builds into the folder the session reads, then the window reloads.
    auto folder = [this] {
        return session_.folder.empty() ? files::ProgramFolder() : session_.folder;
    };
    // eventFilter also calls openDataMake for dropped files, and the tool bars accept a drag only
    // while it is set; it opens the window at the main window's position.
    openDataMake = [this, folder](const std::string& general, const std::string& business) {
        // After a build the callback reruns CreateStep, so the new dictionaries and settings are
        // read again.
        ShowDataMake(this, x(), y(), business, general, folder(), [this] { CreateStep(); });
    };
    auto dataMake = [this, folder] {
        // From the menu or the button, the data-make window opens with no files, at position 0,0.
        ShowDataMake(this, 0, 0, "", "", folder(), [this] { CreateStep(); });
    };
    connect(M_CreateData, &QAction::triggered, this, dataMake);
    connect(tbDCreate, &QToolButton::clicked, this, dataMake);
    // The batch window and the macro editor; the watcher hooks are the auto-search's.
    auto doMacro = [this] {
        // The batch window switches the clipboard watcher off through these hooks and back on when
        // it is done, so the auto-search does not react to its copies.
        WatcherHooks hooks{[this] { SuspendClipboardWatch(); },
                           [this] { RestoreClipboardWatch(); }};
        Guard([&] { ShowDoMacro(this, session_, hooks); });
    };
    connect(tbMacro, &QToolButton::clicked, this, doMacro);
    connect(M_DoMacro, &QAction::triggered, this, doMacro);
    connect(M_MacroEdit, &QAction::triggered, this,
            [this] { Guard([&] { ShowMacroEdit(this); }); });
    connect(M_Option1, &QAction::triggered, this, &TfrmZLMR::OpenOptions);
    connect(tbCOpt, &QToolButton::clicked, this, &TfrmZLMR::OpenOptions);
    connect(M_Help1, &QAction::triggered, this, [this] { ShowHelp(this); });
    connect(M_Help2, &QAction::triggered, this,
            [this, folder] { ShowDictionaryDates(this, folder()); });
    connect(M_About, &QAction::triggered, this, [this, folder] { ShowAbout(this, folder()); });
    connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
    // With no button to anchor to, the menu command opens the copy menu 8 pixels in from the
    // window's top-left corner; tbCopy opens it just below itself.
    connect(M_Copy, &QAction::triggered, this,
            [this] { ShowCopyMenuAt(mapToGlobal(QPoint(8, 8))); });
    connect(tbCopy, &QToolButton::clicked, this,
            [this] { ShowCopyMenuAt(tbCopy->mapToGlobal(QPoint(0, tbCopy->height()))); });
    // The copy items' states are worked out anew each time the pop-up opens.
    connect(ppmCopy, &QMenu::aboutToShow, this, &TfrmZLMR::UpdateCopyMenu);
    connect(M_CopyField, &QAction::triggered, this, [this] { Guard([&] { EditCopy(); }); });
    connect(M_Cut, &QAction::triggered, this, [this] { Guard([&] { EditCut(); }); });
    connect(M_Paste, &QAction::triggered, this, [this] { Guard([&] { EditPaste(); }); });
    connect(mnuEdit, &QMenu::aboutToShow, this, &TfrmZLMR::UpdateEditMenu);
    // A shortcut of a disabled item would not fire: the states hold while the menu is open.
    connect(mnuEdit, &QMenu::aboutToHide, this, [this] {
        // After the menu closes, the three actions are enabled again so that their Ctrl+C, Ctrl+X
        // and Ctrl+V shortcuts keep reaching the focused field.
        for (QAction* a : {M_CopyField, M_Cut, M_Paste}) a->setEnabled(true);
    });
    connect(mnuFind, &QMenu::aboutToShow, this, &TfrmZLMR::UpdateFindMenu);
    connect(M_Find1, &QAction::triggered, this, [this] { Guard([&] { SearchPostal(); }); });
    connect(M_Find2, &QAction::triggered, this, [this] { Guard([&] { SearchNames(false); }); });
    connect(M_Find3, &QAction::triggered, this, [this] { Guard([&] { SearchNames(false); }); });
    connect(M_Find4, &QAction::triggered, this, [this] { Guard([&] { SearchWholeAddress(); }); });
}

// The pages' own controls, the kind boxes, the page change and the tick.
void TfrmZLMR::ConnectPages() {
    // A click moves on to the cities; arrow keys stay in the prefectures (Enter moves on).
    connect(cbFIppan, &QCheckBox::clicked, this,
            [this] { Guard([&] { KindBoxClicked(cbFIppan); }); });
    connect(cbFJigyosho, &QCheckBox::clicked, this,
            [this] { Guard([&] { KindBoxClicked(cbFJigyosho); }); });
    // A page change moves the shared grid into the page now in front.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmZLMR::PageChange);
    connect(Timer1, &QTimer::timeout, this, &TfrmZLMR::TimerTick);
}

// An entry in unavailable_ forces enabled to false, so no caller can turn those commands on. The
// object is tried as a widget, as an action and as a menu; a menu is switched through its menu
// action, which greys its title in the menu bar.
void TfrmZLMR::Enable(QObject* control, bool enabled) {
    if (std::find(unavailable_.begin(), unavailable_.end(), control) != unavailable_.end())
        enabled = false;
    if (auto* widget = qobject_cast<QWidget*>(control)) widget->setEnabled(enabled);
    if (auto* action = qobject_cast<QAction*>(control)) action->setEnabled(enabled);
    if (auto* menu = qobject_cast<QMenu*>(control)) menu->menuAction()->setEnabled(enabled);
}

void TfrmZLMR::CreateStep() {
    // Not the application's display name: Qt would append it to every window's title.
    setWindowTitle(ProgramCaption());
    // creating_ and the auto-search's BeginCreation and EndCreation bracket the whole run.
    creating_ = true;
    autoSearch_->BeginCreation();
    // A failure to install the rule files is ignored so that creation goes on.
    try {
        // Rule files the user has not got yet start from the shipped set.
        settings::InstallDefaultRuleFiles(session_.folder.empty() ? files::ProgramFolder()
                                                                  : session_.folder);
    } catch (const std::exception&) {
    }
    // Deferred: only the presence of the files is noted now. Otherwise the dictionary is read at
    // once.
    if (loadPending_) {
        try {
            dictionary::NoteDictionaryPresence(session_);
        } catch (const std::exception&) {
        }
    } else {
        LoadDictionary();
    }
    // When there is no folder or loading throws, the defaults stay in serveSettings, so
    // ApplyServeOption then sees the service switched off.
    settings::MainSettings serveSettings;
    // The session was loaded above; without its folder there are no settings to apply.
    if (!session_.folder.empty()) {
        try {
            settings::MainSettings loaded = settings::LoadSettings(session_.folder);
            copyOptions_.yHiphon = loaded.yHiphon;
            rules_ = std::move(loaded.rules);
            serveSettings = loaded;
        } catch (const std::exception&) {
        }
    }
    // Each run clears the results and brings page 0 to the front.
    GR1->ClearResults();
    PageControl1->setCurrentIndex(0);
    copyOptions_.layout = settings::StoredCopyLayout();
    pnlCopy->setText(Q(copyOptions_.layout));
    ApplyServeOption(serveSettings);
    // start on a running timer restarts it, so a rerun after a build does not add a second timer.
    Timer1->start();
    // Writing Path/Exe may flush the disk: a window that is not on the screen yet is drawn
    // first, so that the start-up does not wait for it.
    if (isVisible())
        WriteProgramPath();
    else
        pathPending_ = true;
    autoSearch_->EndCreation();
    creating_ = false;
    // ApplyDictionaryPresence comes last, after the panel and the timer, because it may stop on a
    // modal message when the general dictionary is missing.
    ShowSampleNotice();
    ApplyDictionaryPresence();
}

void TfrmZLMR::ApplyServeOption(const settings::MainSettings& stored) {
    // Switched off: destroying the host stops the service. Switched on while a host is already
    // running: the host is kept as it is, so changed listen or folder settings take effect only
    // after it has been stopped.
    if (!stored.serveWithWindow) {
        serveHost_.reset();
        return;
    }
    if (serveHost_) return;
    try {
        serve::ServiceOptions options;
        if (!stored.serveListen.empty())
            options.listen = serve::ParseListenAddress(stored.serveListen);
        options.folder = session_.folder;
        // An empty layout or one of spaces only (for "   " find_first_not_of returns npos) is
        // replaced by the default layout 〒 県 市 町 for the service.
        options.copy.layout = copyOptions_.layout.find_first_not_of(' ') == std::string::npos
                                  ? J("〒 県 市 町")
                                  : copyOptions_.layout;
        options.copy.yHiphon = copyOptions_.yHiphon;
        serveHost_ = std::make_unique<ServeHost>(options);
    } catch (const serve::ServeError& e) {
        // A service already listening there (zelmora-cli serve, the user unit) answers alike.
        platform::CurrentDialogs().MessageBox(
            J("HTTP サービスを開始できませんでした: ") +
                text::Utf8ToSjis(e.what(), text::Unmappable::Substitute),
            "", {platform::Buttons::Ok, platform::Icon::Warning});
    }
}

std::string TfrmZLMR::ServeAuthority() const {
    // Empty when no service runs, as the header promises.
    return serveHost_ ? serveHost_->Authority() : std::string();
}

void TfrmZLMR::WriteProgramPath() {
    // Cleared first, so that event() does not try the write again after each later drawing, even
    // when the write throws.
    pathPending_ = false;
    try {
        // Written (and synced) only when it is not there already: an unchanged rewrite
        // would cost every start a disk flush.
        SjisString exe = text::Utf8ToSjis(QCoreApplication::applicationFilePath().toStdString());
        // The stored value is read and compared first, so an unchanged path costs no write.
        if (reg_.ReadText(J(kProduct), "Path", "Exe") != exe)
            reg_.WriteText(J(kProduct), "Path", "Exe", exe);
    } catch (const std::exception&) {
        // A path that CP932 cannot hold is not written, like any failed write.
    }
}

bool TfrmZLMR::event(QEvent* event) {
    // The base class handles the event first, so the drawing has taken place before the path is
    // written.
    bool handled = QMainWindow::event(event);
    // UpdateRequest: the window has just been drawn.
    if (event->type() == QEvent::UpdateRequest && pathPending_) WriteProgramPath();
    return handled;
}

void TfrmZLMR::ApplyDictionaryPresence() {
    dictionary::SetDictionaryKinds(session_, true, true);
    cbFIppan->setChecked(true);
    // The business box is ticked and usable only when business data is present; the session's flag
    // is switched off to match.
    cbFJigyosho->setChecked(session_.businessPresent);
    cbFJigyosho->setEnabled(session_.businessPresent);
    if (!session_.businessPresent) session_.businessEnabled = false;
    bool general = session_.generalPresent;
    // Every search, copy and macro control depends on the general dictionary. Going through Enable
    // keeps the unavailable auto-search commands off even when it is present.
    for (QObject* control : {static_cast<QObject*>(PageControl1), static_cast<QObject*>(mnuEdit),
                             static_cast<QObject*>(mnuFind), static_cast<QObject*>(mnuAuto),
                             static_cast<QObject*>(mnuOption), static_cast<QObject*>(cbFIppan),
                             static_cast<QObject*>(tbCopy), static_cast<QObject*>(tbCOpt),
                             static_cast<QObject*>(tbMacroC), static_cast<QObject*>(tbMacro)})
        Enable(control, general);
    // These actions are set directly, because Enable is not used for them.
    for (QAction* a : {M_CopyField, M_Cut, M_Paste}) a->setEnabled(general);  // their shortcuts too
    if (general) return;
    // Without a general dictionary the business box is disabled too, even when business data
    // exists.
    cbFJigyosho->setEnabled(false);
    platform::CurrentDialogs().MessageBox(
        J("最低限 一般データ辞書が必要です。") + "\r" +
            J("「ファイル」-「辞書データの生成」で、一般データ辞書を作成してください。"),
        "", {platform::Buttons::Ok, platform::Icon::Information});
}

void TfrmZLMR::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Running PageChange on showing puts the grid into the front page and focuses that page's
    // first field.
    PageChange();
}

// One grid, GR1, serves all four pages: each page change moves it into the front page's grid slot.
// On page 1 the prefecture and city columns get width 0; on the others they get their default
// widths back.
void TfrmZLMR::PageChange() {
    GR1->ResetRowHeights();
    int page = PageControl1->currentIndex();
    GR1->setColumnWidth(kColPrefecture, page == 1 ? 0 : kDefaultColumnWidths[kColPrefecture]);
    GR1->setColumnWidth(kColCity, page == 1 ? 0 : kDefaultColumnWidths[kColCity]);
    SearchPage* shown = ShownPage();
    // Adding the grid to the new page's layout takes it out of the page it was on.
    if (shown) shown->GridSlot().addWidget(GR1);
    // The grid is shown after the move, also when no page is in front.
    GR1->show();
    if (shown) shown->FocusFirstField();
}

void TfrmZLMR::UpdateFindMenu() {
    // Each find command works only on its own page: 0 for the postal search, 2 for both name
    // searches, 3 for the whole address; page 1 has none.
    int page = PageControl1->currentIndex();
    M_Find1->setEnabled(page == 0);
    M_Find2->setEnabled(page == 2);
    M_Find3->setEnabled(page == 2);
    M_Find4->setEnabled(page == 3);
}

void TfrmZLMR::TimerTick() {
    FinishDictionaryLoad();  // a window never drawn (started minimised) reads it now
    UpdateCountPanel();
    if (pollCommandChannel) Guard([&] { pollCommandChannel(); });
    Guard([&] { autoSearch_->Tick(); });
}

void TfrmZLMR::SuspendClipboardWatch() {
    autoSearch_->HoldWatcher();
}

void TfrmZLMR::RestoreClipboardWatch() {
    autoSearch_->ReleaseWatcher();
}

void TfrmZLMR::ShowSampleNotice() {
    sampleInUse_ = false;
    try {
        sampleInUse_ =
            update::SampleInUse(session_.folder.empty() ? files::ProgramFolder() : session_.folder);
    } catch (const std::exception&) {
        // An unreadable Sample.INI: the dictionary is taken as real.
    }
    pnKensu->setToolTip(
        sampleInUse_ ? U("サンプル辞書（数件だけの見本）を使っています。実際のデータは"
                         "「ファイル」-「辞書データの生成」の「最新データをダウンロードして作成」"
                         "か、zelmora-cli update で取得できます。")
                     : QString());
    // Clearing shownCount_ makes UpdateCountPanel write the text again, so the sample prefix
    // appears or goes at once.
    shownCount_.clear();
    UpdateCountPanel();
}

void TfrmZLMR::UpdateCountPanel() {
    // While the sample is the dictionary, the count says so: its answers are not real.
    QString shown =
        (sampleInUse_ ? U("サンプル辞書 ") : QString()) + QString::number(Count()) + U(" 件");
    // The label is written only when the text differs, so a tick with an unchanged count leaves it
    // alone.
    if (shown != shownCount_) {
        shownCount_ = shown;
        pnKensu->setText(shown);
    }
}

bool TfrmZLMR::eventFilter(QObject* watched, QEvent* event) {
    // The layout panel and the count change their widths with their texts.
    if ((watched == ToolBar1 || watched == ToolBar2) && event->type() == QEvent::LayoutRequest)
        QTimer::singleShot(0, this, [this] { KeepToolsInSight(); });
    if ((watched == ToolBar1 || watched == ToolBar2) && event->type() == QEvent::DragEnter) {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        // Accepted only while openDataMake is set and the drag carries URLs; returning true either
        // way keeps the tool bar's own handling out.
        if (openDataMake && drag->mimeData()->hasUrls()) drag->acceptProposedAction();
        return true;
    }
    if ((watched == ToolBar1 || watched == ToolBar2) && event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        // Only local files are kept; ClassifyDroppedFiles sorts them into the general and the
        // business file.
        std::vector<std::string> paths;
        for (const QUrl& url : drop->mimeData()->urls())
            if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
        dictionary::DroppedDictionaryFiles files = dictionary::ClassifyDroppedFiles(paths);
        drop->acceptProposedAction();
        if (openDataMake) Guard([&] { openDataMake(files.general, files.business); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmZLMR::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Each resize checks again whether the two tool bars still fit side by side.
    KeepToolsInSight();
}

void TfrmZLMR::KeepToolsInSight() {
    int first = ToolBar1->sizeHint().width(), second = ToolBar2->sizeHint().width();
    // Example: hints of 600 and 300 in a window 800 wide give 800 < 900, so ToolBar2 moves to a
    // row of its own; at 1000 both share one row.
    bool ownRow = width() < first + second;
    // The break is added or removed only when this state changes.
    if (ownRow != toolBarBreak(ToolBar2)) {
        if (ownRow)
            insertToolBarBreak(ToolBar2);
        else
            removeToolBarBreak(ToolBar2);
    }
    // On rows of their own neither part is ever cut; side by side they fit anyway.
    ToolBar1->setMinimumWidth(ownRow ? first : 0);
    ToolBar2->setMinimumWidth(ownRow ? second : 0);
}

void TfrmZLMR::contextMenuEvent(QContextMenuEvent* event) {
    // A right-click that no child widget takes opens the copy menu at the cursor.
    ShowCopyMenuAt(event->globalPos());
}

void TfrmZLMR::ShowCopyMenuAt(const QPoint& globalPos) {
    ppmCopy->popup(globalPos);
}

}  // namespace zelmora::app
