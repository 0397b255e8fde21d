// Files dropped on the tool bar: which of them are the published CSV files.

#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

#include "window_fixture.h"

namespace zelmora::test {

TEST_F(WindowTest, FilesDroppedOnTheToolBarGoToTheDataMakeWindow) {
    Open();
    QMimeData data;
    // Only the CSV file is expected to reach the window; the readme is dropped too, and ends up in
    // neither path.
    data.setUrls({QUrl::fromLocalFile("/tmp/x/ken_all.csv"), QUrl::fromLocalFile("/tmp/readme")});
    // Both start as "-" so that a hook that is never called cannot pass for the empty business
    // path expected below.
    std::string general = "-", business = "-";
    window->openDataMake = [&](const std::string& g, const std::string& b) {
        general = g;
        business = b;
    };
    // The enter is sent and checked first, as Qt delivers a drop only to a widget that accepted
    // the drag's enter.
    QDragEnterEvent again(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window<QToolBar>("ToolBar1"), &again);
    EXPECT_TRUE(again.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window<QToolBar>("ToolBar1"), &drop);
    EXPECT_EQ(general, "/tmp/x/ken_all.csv");
    EXPECT_EQ(business, "");
}

}  // namespace zelmora::test
