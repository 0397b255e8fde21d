/*
 * Finds the shipped help folder and shows its pages in a main window whose QTextBrowser resolves
 * relative links against that folder, with a tool bar for the contents, back, forward and opening
 * the page in the desktop's browser. ShowHelp reuses a THelpViewer already among the owner's
 * children, so repeated calls move that one window to the new page rather than opening another.
 * Only when none exists does it look for the folder, and when there is none it says so in a
 * message box and returns null. The window title follows each loaded page's title through
 * HelpTitle.
 */
#include "app/windows/help_viewer.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QShortcut>
#include <QToolBar>
#include <QUrl>

#include "app/qt_services/qt_text.h"
#include "platform/dialogs.h"
#include "text/encoding.h"

namespace zelmora::app {

// The candidates are tried in order and a folder counts only when it holds index.html;
// canonicalPath resolves the "../" of the installed layout.
QString HelpFolder() {
    QDir exe(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {exe.filePath("help"), exe.filePath("../share/zelmora/help")}) {
        QFileInfo index(QDir(candidate).filePath("index.html"));
        if (index.isFile()) return QDir(candidate).canonicalPath();
    }
    return "";
}

// For example a page titled "Zelmora！ ヘルプ 検索" gives "Zelmora！ ヘルプ - 検索", while an empty title or
// one equal to the help's name gives just "Zelmora！ ヘルプ".
QString HelpTitle(const QString& pageTitle) {
    const QString help = U("Zelmora！ ヘルプ");
    // The contents page names the help itself; its title is not said twice.
    QString page = pageTitle.startsWith(help) ? pageTitle.mid(help.size()).trimmed() : pageTitle;
    return page.isEmpty() ? help : help + " - " + page;
}

THelpViewer::THelpViewer(const QString& folder, QWidget* parent)
    : QMainWindow(parent), folder_(folder) {
    setObjectName("HelpViewer");
    setWindowFlag(Qt::Window);
    setWindowTitle(HelpTitle(""));
    helpBrowser = new QTextBrowser(this);
    helpBrowser->setObjectName("helpBrowser");
    // The search path lets relative links and images inside the pages resolve to files of the help
    // folder.
    helpBrowser->setSearchPaths({folder});
    helpBrowser->setOpenExternalLinks(true);  // web pages go to the desktop's browser
    setCentralWidget(helpBrowser);

    QToolBar* bar = addToolBar(U("ヘルプ"));
    bar->setObjectName("helpToolBar");
    bar->setMovable(false);
    QAction* home = bar->addAction(U("目次"), this, [this] { ShowPage("index.html"); });
    home->setObjectName("helpHome");
    QAction* back = bar->addAction(U("戻る"), helpBrowser, &QTextBrowser::backward);
    back->setObjectName("helpBack");
    back->setShortcut(QKeySequence::Back);
    QAction* forward = bar->addAction(U("進む"), helpBrowser, &QTextBrowser::forward);
    forward->setObjectName("helpForward");
    forward->setShortcut(QKeySequence::Forward);
    bar->addSeparator();
    QAction* browser = bar->addAction(U("ブラウザで開く"), this, &THelpViewer::OpenInBrowser);
    browser->setObjectName("helpOpenInBrowser");
    browser->setToolTip(U("このページをデスクトップのWebブラウザで開きます"));
    // Esc or the desktop's close key closes the help like a dialog.
    for (QKeySequence key : {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)}) {
        auto* close = new QShortcut(key, this);
        connect(close, &QShortcut::activated, this, &QWidget::close);
    }
    // Back and forward follow the browser's history; they start disabled because nothing has been
    // loaded yet.
    connect(helpBrowser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(helpBrowser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    // documentTitle is read on each source change, so the title tracks links followed inside the
    // pages as well as ShowPage calls.
    connect(helpBrowser, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(HelpTitle(helpBrowser->documentTitle())); });
    back->setEnabled(false);
    forward->setEnabled(false);
    resize(760, 600);
}

void THelpViewer::ShowPage(const QString& page) {
    // "search.html#top" splits into the file "search.html" and the anchor "top"; without a '#' the
    // anchor is empty and the URL gets no fragment.
    QString file = page.section('#', 0, 0);
    QString anchor = page.section('#', 1);
    QUrl url = QUrl::fromLocalFile(QDir(folder_).filePath(file));
    if (!anchor.isEmpty()) url.setFragment(anchor);
    helpBrowser->setSource(url);
}

void THelpViewer::OpenInBrowser() {
    QDesktopServices::openUrl(helpBrowser->source());
}

THelpViewer* ShowHelp(QWidget* owner, const QString& page) {
    // findChild searches the owner's children recursively; a null owner always makes a new viewer
    // with no parent.
    THelpViewer* viewer = owner ? owner->findChild<THelpViewer*>() : nullptr;
    if (!viewer) {
        QString folder = HelpFolder();
        if (folder.isEmpty()) {
            // The message text is passed as CP932: the fixed part through J, the folder path
            // through S.
            platform::CurrentDialogs().MessageBox(
                text::J("ヘルプのページが見つかりません。") + "\r" +
                    S(U("(%1/help にありません)").arg(QCoreApplication::applicationDirPath())),
                "", {platform::Buttons::Ok, platform::Icon::Information});
            return nullptr;
        }
        viewer = new THelpViewer(folder, owner);
    }
    viewer->ShowPage(page);
    // For a viewer that already existed, raise and activateWindow bring it in front of the owner.
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

}  // namespace zelmora::app
