// The dictionary-date window, the about box and the help (F1, and every link of the pages).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <ctime>

#include "app/windows/about_box.h"
#include "app/windows/data_make_dialog.h"
#include "app/windows/dictionary_dates_dialog.h"
#include "app/windows/help_viewer.h"
#include "dictionary/dictionary_dates.h"
#include "window_fixture.h"

namespace zelmora::test {

namespace {

// Builds the time of noon, local time, on the given day; mktime counts years from 1900 and months
// from 0, so (2001, 2, 3) becomes tm_year 101, tm_mon 1. A tm_isdst of -1 lets mktime pick
// daylight saving itself, and noon keeps the day unchanged if that moves the hour by one.
time_t LocalNoon(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

std::string Text(QLabel* label) {
    return label->text().toStdString();
}

}  // namespace

// Only the general dictionary is built, so Label2 must report no dictionary, while Label1 must
// show the CSV's modification date, set to 2001-02-03 before the build.
TEST(DictionaryDates, TheDateWindowShowsThePublishedFilesDateOrNoDictionary) {
    TempDir dir;
    dir.Write("KEN_ALL.CSV", CsvFile({KenAllLine("1000001", "東京都", "千代田区", "千代田")}));
    time_t published = LocalNoon(2001, 2, 3);
    // For utimensat the first entry is the access time and the second the modification time; both
    // get the chosen noon with zero nanoseconds.
    timespec times[2] = {{published, 0}, {published, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.File("KEN_ALL.CSV").c_str(), times, 0), 0);
    platform::FakeDialogs dialogs;
    platform::ScopedDialogs scoped(dialogs);
    app::TDlgDatamake dataMake(dir.Path(), nullptr);
    // Any message the build shows is answered by the fake dialogs installed just above.
    ASSERT_TRUE(dataMake.BuildDictionary(true, dir.File("KEN_ALL.CSV")));

    app::TdlgTimeStamp window(dir.Path());
    EXPECT_EQ(window.windowTitle(), app::U("辞書の日付"));
    EXPECT_EQ(Text(Control<QLabel>(&window, "Label1")),
              "一般用辞書 \n    日付：2001/02/03 ");  // not the build's day
    EXPECT_EQ(Text(Control<QLabel>(&window, "Label2")), "大口事業者用辞書 \n    (辞書なし)");
    EXPECT_EQ(Control<QPushButton>(&window, "OKBtn")->text(), "OK");
    EXPECT_TRUE(Control<QLabel>(&window, "Label1")->font().bold());
}

// Open(false) builds no business dictionary, so the Dates label must hold the no-dictionary text
// for it next to the general dictionary's date.
TEST_F(WindowTest, TheAboutBoxShowsVersionsDictionaryDatesAndTheProgramFolder) {
    Open(false);
    app::TAboutBox box(dir.Path());
    EXPECT_EQ(box.windowTitle(), app::U("バージョン情報"));
    EXPECT_EQ(Control<QPushButton>(&box, "OKButton")->text(), app::U("ＯＫ"));
    EXPECT_TRUE(Control<QPushButton>(&box, "OKButton")->isDefault());
    EXPECT_EQ(app::ProgramVersion(), QString::fromLatin1(ZELMORA_PROJECT_VERSION));
    EXPECT_TRUE(Control<QLabel>(&box, "Version")->text().contains(app::ProgramVersion()));
    EXPECT_TRUE(Control<QLabel>(&box, "Version")->text().contains(QString::fromLatin1(qVersion())));
    EXPECT_TRUE(
        Control<QLabel>(&box, "Folder")->text().contains(QString::fromStdString(dir.Path())));
    // FileDateText gives the same date text the box shows for the freshly built Address.DAT. If it
    // were empty, the check below would only look for "日付：" and would pass for any date.
    QString today = QString::fromStdString(dictionary::FileDateText(dir.File("Address.DAT")));
    EXPECT_FALSE(today.isEmpty());
    EXPECT_TRUE(Control<QLabel>(&box, "Dates")->text().contains(app::U("日付：") + today));
    EXPECT_TRUE(Control<QLabel>(&box, "Dates")
                    ->text()
                    .contains(app::U("大口事業者用辞書\n    (辞書なし)")));
}

// Each menu action opens a modal dialog, and trigger() does not return until that dialog closes.
// The 20 ms timer keeps firing inside the dialog's own event loop, records the title of the active
// modal widget and accepts it. Each trigger therefore returns, and the order in seen shows which
// window each action opened.
TEST_F(WindowTest, TheHelpMenuOpensTheDateWindowAndTheAboutBox) {
    Open(false);
    QStringList seen;
    auto* poll = new QTimer(window.get());
    QObject::connect(poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            seen << modal->windowTitle();
            static_cast<QDialog*>(modal)->accept();
        }
    });
    poll->start(20);
    Window<QAction>("M_Help2")->trigger();
    Window<QAction>("M_About")->trigger();
    poll->stop();
    EXPECT_EQ(seen, (QStringList{app::U("辞書の日付"), app::U("バージョン情報")}));
}

// Open() builds both dictionaries. F1 must create a single THelpViewer as a child of the main
// window, showing index.html.
TEST_F(WindowTest, F1OpensTheHelpContents) {
    Open();
    ASSERT_FALSE(app::HelpFolder().isEmpty()) << "help/ is copied beside the executables";
    QTest::keyClick(window.get(), Qt::Key_F1);
    auto* viewer = window->findChild<app::THelpViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    auto* helpBrowser = Control<QTextBrowser>(viewer, "helpBrowser");
    EXPECT_TRUE(helpBrowser->source().toLocalFile().endsWith("/index.html"));
    EXPECT_TRUE(helpBrowser->toPlainText().contains(app::U("目次")));
    // The title names the help once, then the page.
    EXPECT_EQ(viewer->windowTitle(), app::U("Zelmora！ ヘルプ - 目次"));
    // After ShowPage the title changes to the help's name followed by the title of the new page.
    viewer->ShowPage("datamake.html");
    EXPECT_EQ(viewer->windowTitle(), app::U("Zelmora！ ヘルプ - 辞書データの生成"));
    // The menu item raises the same window rather than a second one.
    viewer->ShowPage("search.html");
    // The viewer is on search.html at this point, so ending on index.html shows the menu item goes
    // back to the contents. The child count of 1 shows no second viewer was made.
    Window<QAction>("M_Help1")->trigger();
    EXPECT_EQ(window->findChildren<app::THelpViewer*>().size(), 1);
    EXPECT_TRUE(helpBrowser->source().toLocalFile().endsWith("/index.html"));
}

// Walks the help from its contents page: every link to a page, an anchor or a picture
// resolves, and every page can be reached.
TEST(HelpPages, EveryInternalLinkResolvesAndEveryPageIsReachable) {
    QString folder = app::HelpFolder();
    ASSERT_FALSE(folder.isEmpty());
    QDir help(folder);
    // Group 2 captures the double-quoted value of an href or src attribute; single-quoted or
    // unquoted values do not match. anchorIds captures id and name values the same way.
    static const QRegularExpression reference(R"re((href|src)\s*=\s*"([^"]*)")re");
    static const QRegularExpression anchorIds(R"re((id|name)\s*=\s*"([^"]*)")re");
    // A page that cannot be opened reads as an empty string, which the ASSERT below reports with
    // the page's name.
    auto read = [&](const QString& page) {
        QFile file(help.filePath(page));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // Breadth-first walk from index.html. reached holds every page already queued, so a page
    // linked many times is read only once.
    QSet<QString> reached{"index.html"};
    QStringList queue{"index.html"};
    int links = 0;
    while (!queue.isEmpty()) {
        QString page = queue.takeFirst();
        QString html = read(page);
        ASSERT_FALSE(html.isEmpty()) << page.toStdString();
        EXPECT_TRUE(html.contains("<title>")) << page.toStdString();
        for (auto m = reference.globalMatch(html); m.hasNext();) {
            QString target = m.next().captured(2);
            if (target.startsWith("http://") || target.startsWith("https://")) continue;
            ++links;
            // section splits at the first '#': "macro.html#top" gives file "macro.html" and anchor
            // "top". "#top" gives an empty file, which means the current page. A target with no
            // '#' has an empty anchor.
            QString file = target.section('#', 0, 0);
            QString anchor = target.section('#', 1);
            if (file.isEmpty()) file = page;
            std::string where = page.toStdString() + " -> " + target.toStdString();
            // ASSERT rather than EXPECT, because the anchor check below would read a missing file
            // as an empty page.
            ASSERT_TRUE(QFileInfo(help.filePath(file)).isFile()) << where;
            EXPECT_FALSE(file.contains("..")) << where;
            if (!anchor.isEmpty()) {
                QStringList ids;
                for (auto a = anchorIds.globalMatch(read(file)); a.hasNext();)
                    ids << a.next().captured(2);
                EXPECT_TRUE(ids.contains(anchor)) << where;
            }
            // Only HTML targets join the walk; pictures and other files are checked only for
            // existing.
            if (file.endsWith(".html") && !reached.contains(file)) {
                reached.insert(file);
                queue << file;
            }
        }
    }
    // Guards against a reference pattern that matches nothing, which would make every check above
    // pass vacuously.
    EXPECT_GT(links, 0);
    // Any HTML file in the folder that the walk never reached is an orphan page and fails.
    for (const QString& page : help.entryList({"*.html"}, QDir::Files))
        EXPECT_TRUE(reached.contains(page)) << page.toStdString() << " is linked from no page";
}

}  // namespace zelmora::test
