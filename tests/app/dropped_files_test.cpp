// Files dropped on the tool bar: which of them are the published CSV files.

#include "app/rules/dropped_files.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

#include "window_fixture.h"

namespace zelmora::test {

TEST(ClassifyDroppedFiles, TheLastMatchOfEachNameWinsInAnyLetterCase) {
    struct Case {
        std::vector<std::string> paths;
        const char* general;
        const char* business;
    };
    const Case cases[] = {
        {{"/d/ken_all.csv", "/d/JIGYOSYO.CSV"}, "/d/ken_all.csv", "/d/JIGYOSYO.CSV"},
        {{"/a/KEN_ALL.CSV", "/b/Ken_All.Csv"}, "/b/Ken_All.Csv", ""},
        {{"/d/notes.txt"}, "", ""},
        {{"KEN_ALL.CSV", "EN_ALL.CSV"}, "KEN_ALL.CSV", ""},
        {{"/d/KEN_ALL.CSV", "/d/ken_all.zip", "/d/JIGYOSYO.ZIP"},
         "/d/ken_all.zip",
         "/d/JIGYOSYO.ZIP"},
        {{"/d/ken_all.zip.part"}, "", ""},
        {{}, "", ""},
    };
    for (const auto& c : cases) {
        app::DroppedDictionaryFiles files = app::ClassifyDroppedFiles(c.paths);
        EXPECT_EQ(files.general, c.general);
        EXPECT_EQ(files.business, c.business);
    }
}

TEST_F(WindowTest, FilesDroppedOnTheToolBarGoToTheDataMakeWindow) {
    Open();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/x/ken_all.csv"), QUrl::fromLocalFile("/tmp/readme")});
    std::string general = "-", business = "-";
    window->openDataMake = [&](const std::string& g, const std::string& b) {
        general = g;
        business = b;
    };
    QDragEnterEvent again(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window<QToolBar>("ToolBar1"), &again);
    EXPECT_TRUE(again.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window<QToolBar>("ToolBar1"), &drop);
    EXPECT_EQ(general, "/tmp/x/ken_all.csv");
    EXPECT_EQ(business, "");
}

}  // namespace zelmora::test
