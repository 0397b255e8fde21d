#pragma once
// The help: Japanese HTML pages shipped with the program, shown offline in a window of
// their own (or, at the user's choice, in the desktop's web browser).

#include <QMainWindow>
#include <QString>
#include <QTextBrowser>

namespace zelmora::app {

// The folder of the help pages: help/ beside the executable (the build folder), else
// share/zelmora/help of an installation beside bin/. "" when neither is there.
QString HelpFolder();

// The help window's title for a page of that title: "Zelmora！ ヘルプ - " and the page's.
QString HelpTitle(const QString& pageTitle);

class THelpViewer : public QMainWindow {
    Q_OBJECT
  public:
    explicit THelpViewer(const QString& folder, QWidget* parent = nullptr);
    // Shows page (a file name of the help folder, optionally with #anchor).
    void ShowPage(const QString& page);
    // The page shown, in the desktop's web browser.
    void OpenInBrowser();

  private:
    QTextBrowser* helpBrowser;
    QString folder_;
};

// Opens (or raises) the help window of owner at page; without help pages, says so.
THelpViewer* ShowHelp(QWidget* owner, const QString& page = "index.html");

}  // namespace zelmora::app
