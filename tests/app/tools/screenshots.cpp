// zelmora_screenshots FOLDER OUTDIR: shows the main window on the dictionaries of FOLDER,
// runs a search on each page as a user would and saves what the screen shows as PNG files
// (scripts/screenshots.sh runs it under Xvfb). Message boxes are answered and printed
// instead of shown.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/qt_services/platform_services.h"
#include "app/qt_services/qt_text.h"
#include "app/windows/about_box.h"
#include "app/windows/batch_dialog.h"
#include "app/windows/data_make_dialog.h"
#include "app/windows/dictionary_dates_dialog.h"
#include "app/windows/help_viewer.h"
#include "app/windows/macro_edit_dialog.h"
#include "app/windows/main_window.h"
#include "app/windows/options_dialog.h"
#include "app/windows/progress_window.h"
#include "dictionary/session.h"
#include "files/program_folder.h"
#include "platform/dialogs.h"
#include "text/encoding.h"

using namespace zelmora;

namespace {

class PrintedDialogs : public platform::FakeDialogs {
  public:
    platform::Answer MessageBox(const std::string& text, const std::string& caption,
                                platform::MessageStyle style) override {
        std::fprintf(stderr, "message: %s\n", text::SjisToUtf8(text).c_str());
        return FakeDialogs::MessageBox(text, caption, style);
    }
};

// A control of a form by its name; a missing one ends the run.
template <class T>
T* Named(const QObject* form, const char* name) {
    auto* control = form->findChild<T*>(QString::fromUtf8(name));
    if (!control) {
        std::fprintf(stderr, "no control %s\n", name);
        std::exit(1);
    }
    return control;
}

void Save(const QString& folder, const char* name) {
    QTest::qWait(700);  // the count panel is rewritten every 500 ms
    QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    QString path = QDir(folder).filePath(name);
    if (!shot.save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::printf("%s\n", qPrintable(path));
}

// The window as it is shown, in few colours (small pictures for the help pages).
void SaveGrab(const QString& folder, QWidget* window, const char* name) {
    QImage image = window->grab().toImage().convertToFormat(QImage::Format_Indexed8);
    QString path = QDir(folder).filePath(QString(name) + ".png");
    if (!image.save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::printf("%s\n", qPrintable(path));
}

// The screen, and the window alone.
void SaveWindow(const QString& folder, QWidget* window, const char* name) {
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) std::fprintf(stderr, "%s not shown\n", name);
    Save(folder, (QString(name) + "-screen.png").toLocal8Bit().constData());
    SaveGrab(folder, window, name);
    window->hide();
}

// A part of the screen in few colours, for the help pages.
void SaveRegion(const QString& folder, const QRect& area, const char* name) {
    QTest::qWait(700);
    QImage image = QGuiApplication::primaryScreen()
                       ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                       .toImage()
                       .convertToFormat(QImage::Format_Indexed8);
    QString path = QDir(folder).filePath(name);
    if (!image.save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::printf("%s\n", qPrintable(path));
}

int Row(QListWidget* list, const char* startsWith) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(app::U(startsWith))) return i;
    return 0;
}

// Clicks the list item that begins with the text, as a user does.
void Click(QListWidget* list, const char* startsWith) {
    QListWidgetItem* item = list->item(Row(list, startsWith));
    if (!item) return;
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Every page with a search done on it; suffix tells the window's size in the file names.
void SavePages(app::TfrmZLMR& window, const QString& out, const QString& suffix) {
    auto name = [&](const char* page) { return (page + suffix + ".png").toLocal8Bit(); };
    Named<QTabWidget>(&window, "PageControl1")->setCurrentIndex(0);
    Named<app::TPostalEdit>(&window, "txtYubin")->clear();
    QTest::keyClicks(Named<app::TPostalEdit>(&window, "txtYubin"), "060");
    Save(out, name("page1-060").constData());

    Named<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    Click(Named<app::TChoiceList>(&window, "lstKen"), "北海道");
    Click(Named<app::TChoiceList>(&window, "lstCity"), "札幌市中央区");
    Save(out, name("page2-list").constData());

    Named<QTabWidget>(&window, "PageControl1")->setCurrentIndex(2);
    auto* prefectures = Named<app::TRetComboBox>(&window, "cmbKen");
    prefectures->setCurrentIndex(prefectures->findText(app::U("東京都")));
    window.ChooseCmbKen();
    Named<app::TRetEdit>(&window, "edCho")->setText(app::U("丸の内"));
    Named<QPushButton>(&window, "btnFind1")->click();
    Save(out, name("page3-names").constData());

    Named<QTabWidget>(&window, "PageControl1")->setCurrentIndex(3);
    Named<app::TRetEdit>(&window, "edAddress")->setText(app::U("北海道札幌市中央区大通西１０丁目"));
    Named<QPushButton>(&window, "btnFind3")->click();
    Save(out, name("page4-address").constData());
    if (suffix.isEmpty()) {  // Enter moves on to 検索, which shows that it has the focus
        Named<app::TRetEdit>(&window, "edAddress")->setFocus();
        QTest::keyClick(Named<app::TRetEdit>(&window, "edAddress"), Qt::Key_Return);
        SaveRegion(out,
                   QRect(Named<app::TRetEdit>(&window, "edAddress")->mapToGlobal(QPoint(0, 0)) -
                             QPoint(40, 10),
                         QSize(window.width() - 10, 50)),
                   "page4-enter.png");
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    app::LoadQtJapanese();
    if (argc != 3) {
        std::fprintf(stderr, "usage: zelmora_screenshots FOLDER OUTDIR\n");
        return 2;
    }
    QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    files::SetProgramFolder(argv[1]);
    PrintedDialogs dialogs;
    platform::ScopedDialogs scoped(dialogs);
    QTemporaryDir registry;
    dictionary::Session& session = dictionary::TheSession();
    app::TfrmZLMR window(session, settings::TReg(registry.path().toStdString()));
    window.move(0, 0);
    window.show();  // at the size it starts with
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    window.activateWindow();  // no window manager: the focus is shown once it is active
    if (!QTest::qWaitForWindowActive(&window)) std::fprintf(stderr, "the window is not active\n");

    QTest::keyClicks(Named<app::TPostalEdit>(&window, "txtYubin"), "060");
    Save(out, "page1-060.png");
    SaveRegion(out, QRect(0, 0, 760, 300), "help-main.png");
    Named<app::TPostalEdit>(&window, "txtYubin")->clear();
    QTest::keyClicks(Named<app::TPostalEdit>(&window, "txtYubin"), "10081");
    // The second row of the published data, the only one of the sample.
    auto* grid = Named<app::TResultGrid>(&window, "GR1");
    grid->setCurrentIndex(grid->Model()->index(window.Count() > 1 ? 1 : 0, 0));
    Named<QMenu>(&window, "ppmCopy")->popup(grid->viewport()->mapToGlobal(QPoint(300, 60)));
    Save(out, "page1-copy-menu.png");
    SaveRegion(out, QRect(0, 0, 620, 420), "help-copy-menu.png");
    Named<QMenu>(&window, "ppmCopy")->hide();
    SavePages(window, out, "");
    window.resize(1600, 1000);
    SavePages(window, out, "-1600x1000");
    window.resize(640, 480);  // the smallest window: every tool of the tool bar in sight
    Save(out, "page1-640.png");
    SaveGrab(out, &window, "main-640");
    window.resize(960, 600);

    app::TQtMsgBox progress;
    progress.Show(app::S(app::U("ただいま変換中です！\\/12,345 行 処理済み")), true, 0, 0);
    Save(out, "progress.png");
    progress.Hide();

    std::string folder = argv[1];
    app::TDlgDatamake dataMake(folder, nullptr, &window);
    dataMake.Preset(40, 60, "", "/home/user/ダウンロード/ken_all.zip");  // as a user has it
    SaveWindow(out, &dataMake, "datamake");
    app::TdlgTimeStamp dates(folder, &window);
    dates.move(40, 60);
    SaveWindow(out, &dates, "timestamp");
    app::TAboutBox about(folder, &window);
    about.move(40, 60);
    SaveWindow(out, &about, "about");
    // The options window: every page, and the item editor of a notation box.
    app::TDlgOption1 options(&window);
    options.move(40, 40);
    options.show();
    if (!QTest::qWaitForWindowExposed(&options)) std::fprintf(stderr, "options not shown\n");
    const char* optionPages[] = {"options-copy", "options-folder", "options-city", "options-town",
                                 "options-notation"};
    auto* tabs = options.findChild<QTabWidget*>("PageControl1");
    for (int page = 0; page < 5; ++page) {
        tabs->setCurrentIndex(page);
        Save(out, (QString(optionPages[page]) + "-screen.png").toLocal8Bit().constData());
        SaveGrab(out, &options, optionPages[page]);
    }
    auto* notations = options.findChild<QListWidget*>("lstNotations");
    if (notations->count() > 1) {
        notations->setCurrentRow(1);
        emit notations->itemClicked(notations->item(1));
    }
    options.findChild<QPushButton*>("btnLast")->click();
    Save(out, "options-item-editor-screen.png");
    options.reject();
    app::TDlgDoMacro batch(session, &window);
    batch.move(40, 60);
    Named<QLineEdit>(&batch, "edSource")->setText(app::U("/home/user/住所一覧.txt"));
    Named<QLineEdit>(&batch, "edTarget")->setText(app::U("/home/user/郵便番号付き.txt"));
    batch.show();  // fills the list
    Named<QListWidget>(&batch, "lstMacro")->setCurrentRow(0);
    SaveWindow(out, &batch, "batch-file");
    Named<QTabBar>(&batch, "TabControl1")->setCurrentIndex(2);
    SaveWindow(out, &batch, "batch-clip-to-file");
    // The auto-search panel below the tool bar, on the line-macro kind (the batch window
    // has put the sample macros into the folder).
    Named<QToolButton>(&window, "tbMacroC")->click();
    if (auto* panel = window.findChild<QDialog*>("ppHenkan")) {
        if (auto* kind = panel->findChild<QRadioButton*>("rbLineMacro")) kind->click();
        if (auto* list = panel->findChild<QComboBox*>("cmbMacro")) list->setCurrentIndex(0);
        Save(out, "autosearch-panel-screen.png");
        SaveGrab(out, panel, "autosearch-panel");
        panel->reject();
    }
    app::TDlgMacroEdit editor("ADR2ZIP.LMC", 10, &window);
    editor.move(40, 60);
    SaveWindow(out, &editor, "macro-edit");
    for (const char* page : {"index", "datamake", "macro", "options"}) {
        if (app::THelpViewer* help = app::ShowHelp(&window, QString(page) + ".html")) {
            help->move(40, 40);
            SaveWindow(out, help, (std::string("help-page-") + page).c_str());
        }
    }
    return 0;
}
