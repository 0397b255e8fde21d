// The data-make window: which dropped files each panel takes, the presets of a drop on the
// main window, 参照..., and builds through the window (errors shown, the window reloading).

#include "app/windows/data_make_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <ctime>
#include <fstream>

#include "app/qt_services/platform_services.h"
#include "app/windows/progress_window.h"
#include "platform/file_dialogs.h"
#include "support/real_data.h"
#include "text/encoding.h"
#include "window_fixture.h"

namespace zelmora::test {

namespace {

void DropFiles(QWidget* target, const std::vector<std::string>& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& p : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Runs inspect on the data-make window once the main window has opened it modally, then
// closes it; fails when no such window comes.
void WhenDataMakeOpens(std::function<void(app::TDlgDatamake&)> inspect, bool* seen) {
    auto* poll = new QTimer;
    poll->setInterval(20);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* window = qobject_cast<app::TDlgDatamake*>(QApplication::activeModalWidget());
        if (!window && started->elapsed() < 5000) return;
        poll->stop();
        poll->deleteLater();
        if (!window) return;
        *seen = true;
        inspect(*window);
        window->reject();
    });
    poll->start();
}

}  // namespace

class DataMakeTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        scopedFiles = std::make_unique<platform::ScopedFileDialogs>(files);
    }
    void TearDown() override {
        dataMake.reset();
        scopedFiles.reset();
        WindowTest::TearDown();
    }
    app::TDlgDatamake& MakeWindow() {
        dataMake = std::make_unique<app::TDlgDatamake>(dir.Path(), [this] { ++reloads; });
        dataMake->show();
        return *dataMake;
    }
    platform::FakeFileDialogs files;
    std::unique_ptr<platform::ScopedFileDialogs> scopedFiles;
    std::unique_ptr<app::TDlgDatamake> dataMake;
    int reloads = 0;
};

TEST_F(DataMakeTest, DroppedFilesFillTheirPanelOrAreRefusedWithTheChoiceUnchanged) {
    app::TDlgDatamake& w = MakeWindow();
    ASSERT_TRUE(Control<QRadioButton>(&w, "rbSel1")->isChecked());
    auto* pnlRef1 = Control<app::TPathPanel>(&w, "pnlRef1");
    DropFiles(pnlRef1, {"/data/ken_all.csv"});
    EXPECT_EQ(pnlRef1->Path(), "/data/ken_all.csv");
    DropFiles(pnlRef1, {"/data/KEN_ALL.CSV.bak"});
    auto* pnlRef2 = Control<app::TPathPanel>(&w, "pnlRef2");
    DropFiles(pnlRef2, {"/data/KEN_ALL.CSV"});
    DropFiles(pnlRef2, {"/d/JIGYOSYO.CSV", "/d/x.csv"});
    EXPECT_EQ(Messages(), (std::vector<std::string>{"KEN_ALL.CSV でなくてはいけません",
                                                    "JIGYOSYO.CSV でなくてはいけません",
                                                    "ファイルを１つだけ指定してください"}));
    EXPECT_EQ(pnlRef1->Path(), "/data/ken_all.csv");
    EXPECT_EQ(pnlRef2->Path(), "");
    DropFiles(pnlRef2, {"/d/jigyosyo.zip"});
    EXPECT_EQ(pnlRef2->Path(), "/d/jigyosyo.zip");
    EXPECT_TRUE(
        Control<QRadioButton>(&w, "rbSel1")->isChecked());  // a drop never changes the choice
    EXPECT_TRUE(Control<QPushButton>(&w, "btnRef1")->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(&w, "btnRef2")->isEnabled());
}

TEST_F(DataMakeTest, PresetPathsChooseTheDictionaryAndItsBrowseButton) {
    struct Case {
        const char* business;
        const char* general;
        bool generalChosen;
    };
    const Case cases[] = {
        {"", "", true},
        {"/d/JIGYOSYO.CSV", "", false},
        {"", "/d/ken_all.csv", true},
        {"/d/JIGYOSYO.CSV", "/d/ken_all.csv", true},  // the general choice wins
    };
    for (const auto& c : cases) {
        app::TDlgDatamake w(dir.Path(), nullptr);
        w.Preset(0, 0, c.business, c.general);
        w.show();
        EXPECT_EQ(Control<QRadioButton>(&w, "rbSel1")->isChecked(), c.generalChosen)
            << c.business << c.general;
        EXPECT_EQ(Control<QRadioButton>(&w, "rbSel2")->isChecked(), !c.generalChosen);
        EXPECT_EQ(Control<QPushButton>(&w, "btnRef1")->isEnabled(), c.generalChosen);
        EXPECT_EQ(Control<QPushButton>(&w, "btnRef2")->isEnabled(), !c.generalChosen);
        EXPECT_EQ(Control<app::TPathPanel>(&w, "pnlRef1")->Path(), c.general);
        EXPECT_EQ(Control<app::TPathPanel>(&w, "pnlRef2")->Path(), c.business);
    }
    app::TDlgDatamake w(dir.Path(), nullptr);
    w.show();
    Control<QRadioButton>(&w, "rbSel2")
        ->click();  // the radio buttons move the enabled 参照... with them
    EXPECT_FALSE(Control<QPushButton>(&w, "btnRef1")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(&w, "btnRef2")->isEnabled());
}

TEST_F(DataMakeTest, ADropOnTheMainWindowWithOnlyABusinessFileChoosesTheBusinessDictionary) {
    Open();
    bool seen = false;
    WhenDataMakeOpens(
        [](app::TDlgDatamake& w) {
            EXPECT_TRUE(Control<QRadioButton>(&w, "rbSel2")->isChecked());
            EXPECT_TRUE(Control<QPushButton>(&w, "btnRef2")->isEnabled());
            EXPECT_FALSE(Control<QPushButton>(&w, "btnRef1")->isEnabled());
            EXPECT_EQ(Control<app::TPathPanel>(&w, "pnlRef2")->Path(), "/tmp/dl/jigyosyo.zip");
            EXPECT_EQ(Control<app::TPathPanel>(&w, "pnlRef1")->Path(), "");
        },
        &seen);
    DropFiles(Window<QToolBar>("ToolBar1"), {"/tmp/dl/readme.txt", "/tmp/dl/jigyosyo.zip"});
    EXPECT_TRUE(seen);
}

TEST_F(DataMakeTest, BrowseOffersThePanelsFileStartingFromItsPath) {
    app::TDlgDatamake& w = MakeWindow();
    w.Preset(0, 0, "", "/old/KEN_ALL.CSV");
    files.answers = {std::string("/new/ken_all.zip"), std::nullopt};
    Control<QPushButton>(&w, "btnRef1")->click();
    EXPECT_EQ(Control<app::TPathPanel>(&w, "pnlRef1")->Path(), "/new/ken_all.zip");
    Control<QRadioButton>(&w, "rbSel2")->click();
    Control<QPushButton>(&w, "btnRef2")->click();  // cancelled: the panel keeps its path
    EXPECT_EQ(Control<app::TPathPanel>(&w, "pnlRef2")->Path(), "");
    ASSERT_EQ(files.shown.size(), 2u);
    EXPECT_EQ(Utf8(files.shown[0].title), "一般データを作成 >>>> KEN_ALL.CSV を選んでください");
    EXPECT_EQ(files.shown[0].initialPath, "/old/KEN_ALL.CSV");
    EXPECT_EQ(files.shown[0].filter.pattern, "KEN_ALL.CSV ken_all.zip");
    EXPECT_EQ(Utf8(files.shown[1].title),
              "大口事業者データを作成 >>>> JIGYOSYO.CSV を選んでください");
    EXPECT_EQ(files.shown[1].filter.pattern, "JIGYOSYO.CSV jigyosyo.zip");
}

TEST_F(DataMakeTest, StartWithTheBusinessChoiceAndNoBusinessFileAsksForIt) {
    app::TDlgDatamake& w = MakeWindow();
    dir.Write("KEN_ALL.CSV", CsvFile({KenAllLine("1000001", "東京都", "千代田区", "千代田")}));
    w.Preset(0, 0, "", dir.File("KEN_ALL.CSV"));
    Control<QRadioButton>(&w, "rbSel2")->click();
    Control<QPushButton>(&w, "OKBtn")->click();
    EXPECT_EQ(Messages(), std::vector<std::string>{"JIGYOSYO.CSV を指定してください。"});
    EXPECT_FALSE(std::ifstream(dir.File("Address.DAT")).good());
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(w.isEnabled());
}

TEST_F(DataMakeTest, DuringTheBuildTheWindowIsDisabledAndTheProgressWindowShown) {
    dir.Write("KEN_ALL.CSV", CsvFile(GeneralLines()));
    app::TDlgDatamake& w = MakeWindow();
    w.Preset(0, 0, "", dir.File("KEN_ALL.CSV"));
    app::QtMessagePump pump;  // the window's own pump, as the program installs it
    platform::ScopedMessagePump scopedPump(pump);
    bool looked = false, enabled = true, waiting = false;
    QString progress;
    // Fires inside the build, when the progress window lets the events through.
    QTimer::singleShot(0, [&] {
        looked = true;
        enabled = w.isEnabled();
        waiting = QApplication::overrideCursor() != nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<app::TQtMsgBox*>(top); box && box->isVisible())
                progress = Control<QLabel>(box, "lblProgress")->text();
    });
    Control<QPushButton>(&w, "OKBtn")->click();
    ASSERT_TRUE(looked);
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(waiting);
    EXPECT_TRUE(progress.startsWith(app::U("データ変換中"))) << progress.toStdString();
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(Messages().empty());
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<app::TQtMsgBox*>(top) && top->isVisible());
}

TEST_F(DataMakeTest, AFailedBuildIsShownAndKeepsTheDictionaryInUse) {
    BuildFixtureDictionaries(dir, GeneralLines());
    std::string before = dir.Read("Address.DAT");
    dir.Write("KEN_ALL.CSV", CsvFile({KenAllLine("1000001", "東京都", "千代田区", "千代田"),
                                      Sjis("\"not\",\"a\",\"published line\"")}));
    app::TDlgDatamake& w = MakeWindow();
    w.Preset(0, 0, "", dir.File("KEN_ALL.CSV"));
    Control<QPushButton>(&w, "OKBtn")->click();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("KEN_ALL.CSV の形式ではありません (2 行目)"), std::string::npos)
        << Messages()[0];
    EXPECT_EQ(dir.Read("Address.DAT"), before);
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isEnabled());
    EXPECT_FALSE(QApplication::overrideCursor());

    w.Preset(0, 0, "", dir.File("missing/ken_all.zip"));
    Control<QPushButton>(&w, "OKBtn")->click();
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_NE(Messages()[1].find("missing/ken_all.zip"), std::string::npos) << Messages()[1];
}

// A first start in an empty program folder: only the data-make window is offered; a
// build through it makes the search pages work at once.
TEST_F(DataMakeTest, ABuildIntoAnEmptyFolderMakesTheSearchPagesWorkAtOnce) {
    TempDir source;
    source.Write("KEN_ALL.CSV", CsvFile(GeneralLines()));
    source.Write("JIGYOSYO.CSV", CsvFile(BusinessLines()));
    window = std::make_unique<app::TfrmZLMR>(session, settings::TReg(dir.File("registry")));
    window->show();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("最低限 一般データ辞書が必要です。", 0), 0u);
    EXPECT_FALSE(Window<QTabWidget>("PageControl1")->isEnabled());
    EXPECT_TRUE(Window<QAction>("M_CreateData")->isEnabled());
    EXPECT_TRUE(Window<QToolButton>("tbDCreate")->isEnabled());

    bool seen = false;
    WhenDataMakeOpens(
        [&](app::TDlgDatamake& w) {
            DropFiles(Control<app::TPathPanel>(&w, "pnlRef1"), {source.File("KEN_ALL.CSV")});
            Control<QPushButton>(&w, "OKBtn")->click();
            Control<QRadioButton>(&w, "rbSel2")->click();
            DropFiles(Control<app::TPathPanel>(&w, "pnlRef2"), {source.File("JIGYOSYO.CSV")});
            Control<QPushButton>(&w, "OKBtn")->click();  // several builds in one opening
        },
        &seen);
    Window<QAction>("M_CreateData")->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Window<QTabWidget>("PageControl1")->isEnabled());
    EXPECT_TRUE(Window<QCheckBox>("cbFJigyosho")->isEnabled());
    TypePostal("1000001");
    ASSERT_EQ(window->Count(), 2);  // the general entry, then the business one
    EXPECT_EQ(Window<app::TResultGrid>("GR1")->Rows()[0].code, "100-0001");
}

TEST_F(DataMakeTest, TheDownloadLinkIsASettingThatTakesOnlyAWebPage) {
    const QString fallback = "https://www.post.japanpost.jp/zipcode/download.html";
    struct Case {
        const char* ini;  // the [Datamake] section, or nothing
        QString url;
    };
    const Case cases[] = {
        {"", fallback},
        {"[Datamake]\r\nURL=https://example.jp/zip/\r\n", "https://example.jp/zip/"},
        {"[datamake]\r\nurl=http://example.jp/a.html\r\n", "http://example.jp/a.html"},
        {"[Datamake]\r\nURL=file:///etc/passwd\r\n", fallback},
        {"[Datamake]\r\nURL=javascript:alert(1)\r\n", fallback},
        {"[Datamake]\r\nURL=https://\r\n", fallback},
    };
    for (const auto& c : cases) {
        dir.Write("ZELMO.INI", c.ini);
        EXPECT_EQ(app::TDlgDatamake::DownloadPageUrl(dir.Path()), c.url) << c.ini;
    }
    dir.Write("ZELMO.INI", "[Datamake]\r\nURL=https://example.jp/zip/\r\n");
    app::TDlgDatamake& w = MakeWindow();  // the link label shows the setting
    EXPECT_TRUE(
        Control<QLabel>(&w, "URLLabel1")->text().contains("<a href=\"https://example.jp/zip/\">"))
        << Control<QLabel>(&w, "URLLabel1")->text().toStdString();
}

TEST_F(DataMakeTest, RealDataBuiltThroughTheWindowIntoAnEmptyFolderFindsTheFirstCodeOfTokyo) {
    std::string data = SharedDataFolder();
    if (data.empty()) GTEST_SKIP() << "no published data in ../shared/data";
    window = std::make_unique<app::TfrmZLMR>(session, settings::TReg(dir.File("registry")));
    window->show();
    bool seen = false;
    WhenDataMakeOpens(
        [&](app::TDlgDatamake& w) {
            w.Preset(0, 0, "", data + "/ken_all.zip");
            Control<QPushButton>(&w, "OKBtn")->click();
        },
        &seen);
    Window<QToolButton>("tbDCreate")->click();
    ASSERT_TRUE(seen);
    ASSERT_EQ(Messages().size(), 1u) << "only the start-up message about the missing dictionary";
    TypePostal("1000001");
    ASSERT_GE(window->Count(), 1);
    EXPECT_EQ(Window<app::TResultGrid>("GR1")->Rows()[0].code, "100-0001");
    EXPECT_EQ(Utf8(Window<app::TResultGrid>("GR1")->Rows()[0].city).rfind("千代田区", 0), 0u);
}

}  // namespace zelmora::test
