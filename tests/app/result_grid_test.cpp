// The result grid: showing a search's rows (with the question above 2000 lines), their
// columns, and rows that grow to show long texts.

#include "app/controls/result_grid.h"

#include <gtest/gtest.h>

#include <QHeaderView>

#include "address/grid_rows.h"
#include "text/encoding.h"
#include "window_fixture.h"

namespace zelmora::test {

using text::J;

namespace {

// Builds n result lines that differ only in their leading key, KindKey(1, 1) up to KindKey(1, n);
// each has code 100-0001, prefecture, city and town, an empty name field, then the city and town
// readings, all tab-separated.
std::vector<SjisString> ResultLines(int n) {
    std::vector<SjisString> lines;
    for (int i = 1; i <= n; ++i)
        lines.push_back(address::KindKey(1, i) + "\t100-0001\t" + J("東京都") + "\t" +
                        J("千代田区") + "\t" + J("千代田") + "\t\t" + J("ﾁﾖﾀﾞｸ") + "\t" +
                        J("ﾁﾖﾀﾞ"));
    return lines;
}

}  // namespace

// Opens the window after the base fixture's setup, so every test below starts with the window
// open.
class ResultRowsTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        Open();
    }
};

// 2000 lines is the most that is shown without asking: no message is recorded and all 2000 rows
// are counted.
TEST_F(ResultRowsTest, TwoThousandLinesAreShownWithoutAQuestion) {
    Window<app::TResultGrid>("GR1")->FillFromResultRows(ResultLines(2000));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(window->Count(), 2000);
}

// One line more than 2000 asks a Yes/No question whose count carries a thousands separator (2001
// is shown as 2,001) and whose lines are joined by CR; the queued No leaves the count at 0.
TEST_F(ResultRowsTest, MoreThanTwoThousandAskFirstAndNoLeavesTheGridEmpty) {
    dialogs.messageAnswers = {platform::Answer::No};
    Window<app::TResultGrid>("GR1")->FillFromResultRows(ResultLines(2001));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0],
              "該当件数が多すぎます ( 2,001件 )\r"
              "これを表示すると、表示に時間がかかり過ぎるか、または\r"
              "エラーになるかもしれません。\rそれでも表示しますか？");
    EXPECT_EQ(dialogs.messages[0].style.buttons, platform::Buttons::YesNo);
    EXPECT_EQ(window->Count(), 0);
}

// The same 2001 lines with Yes queued are all filled in.
TEST_F(ResultRowsTest, YesShowsThemAll) {
    dialogs.messageAnswers = {platform::Answer::Yes};
    Window<app::TResultGrid>("GR1")->FillFromResultRows(ResultLines(2001));
    EXPECT_EQ(window->Count(), 2001);
}

// The business line has key 1000001, name 宮内庁 and only a name reading, with both city and town
// readings empty; so its city shows without the ‥ join, while the general row's city gets its
// reading appended.
TEST_F(ResultRowsTest, FieldsGoToTheirColumnsWithReadingsJoined) {
    std::string business = "1000001\t100-8111\t" + J("東京都") + "\t" + J("千代田区") + "\t" +
                           J("千代田１－１") + "\t" + J("宮内庁") + "\t\t\t" + J("ｸﾅｲﾁﾖｳ");
    std::vector<SjisString> lines = ResultLines(1);
    lines.push_back(business);
    Window<app::TResultGrid>("GR1")->FillFromResultRows(lines);
    ASSERT_EQ(window->Count(), 2);
    auto* model = Window<app::TResultGrid>("GR1")->Model();
    EXPECT_EQ(model->data(model->index(0, app::kColCity), Qt::DisplayRole).toString(),
              app::U("千代田区‥ﾁﾖﾀﾞｸ"));
    // 町域等 and 事業者名 keep their text attached; the cell text itself stays empty
    EXPECT_EQ(model->data(model->index(0, app::kColTown), Qt::UserRole).toString(),
              app::U("千代田‥ﾁﾖﾀﾞ"));
    EXPECT_EQ(model->data(model->index(0, app::kColTown), Qt::DisplayRole).toString(), "");
    EXPECT_EQ(model->data(model->index(0, app::kColName), Qt::UserRole).toString(), "");
    EXPECT_EQ(model->data(model->index(1, app::kColCity), Qt::DisplayRole).toString(),
              app::U("千代田区"));
    EXPECT_EQ(model->data(model->index(1, app::kColName), Qt::UserRole).toString(),
              app::U("宮内庁‥ｸﾅｲﾁﾖｳ"));
}

// In a 60-pixel town column the long town text wraps to more than two font lines once the row is
// painted; PageChange then puts the row back to the default height.
TEST_F(ResultRowsTest, LongTownTextsMakeTheirRowsGrowAndAPageChangeShrinksThem) {
    std::string line = "0000001\t060-0042\t" + J("北海道") + "\t" + J("札幌市中央区") + "\t" +
                       J("大通西（１～１９丁目）大通西（２０～２９丁目）") + "\t\t\t";
    auto* GR1 = Window<app::TResultGrid>("GR1");
    GR1->FillFromResultRows({line});
    GR1->setColumnWidth(app::kColTown, 60);
    GR1->viewport()->repaint();
    EXPECT_GT(GR1->rowHeight(0), 2 * GR1->fontMetrics().height());
    window->PageChange();
    EXPECT_EQ(GR1->rowHeight(0), GR1->DefaultRowHeight());
}

// 300 rows with long towns in an 80-pixel column grow only as they are drawn; after each of
// Ctrl+End, Ctrl+Home and Ctrl+End, and a short wait, the current row must lie wholly inside the
// viewport, and the last row, 299, ends taller than the default.
TEST_F(ResultRowsTest, EndAndCtrlEndShowTheSelectedRowThoughRowsGrowAsTheyAreDrawn) {
    std::vector<address::GridRow> rows;
    for (int i = 1; i <= 300; ++i)
        rows.push_back({"100-0001", J("東京都"), J("千代田区"),
                        J("大通西（１～１９丁目）大通西（２０～２９丁目）大通東（１～９丁目）"), "",
                        address::KindKey(1, i)});
    auto* GR1 = Window<app::TResultGrid>("GR1");
    GR1->SetRows(std::move(rows));
    GR1->setColumnWidth(app::kColTown,
                        80);  // each town takes several lines
    GR1->setFocus();
    for (auto key : {Qt::Key_End, Qt::Key_Home, Qt::Key_End}) {
        QTest::keyClick(GR1, key, Qt::ControlModifier);
        QTest::qWait(100);  // the rows grow as they are drawn
        QRect row = GR1->visualRect(GR1->currentIndex());
        EXPECT_TRUE(GR1->viewport()->rect().contains(row))
            << key << ": row " << GR1->currentIndex().row() << " at " << row.y() << "+"
            << row.height() << " of " << GR1->viewport()->height();
    }
    EXPECT_EQ(GR1->currentIndex().row(), 299);
    EXPECT_GT(GR1->rowHeight(299), GR1->DefaultRowHeight());
}

// Switching to the second tab sets the prefecture and city columns to width 0 and moves the grid
// onto Page2; switching back restores widths 59 and 126 and puts the grid back under Page1.
TEST_F(WindowTest, Page2HidesThePrefectureAndCityColumnsAndPage1ShowsThemAgain) {
    Open();
    Window<QTabWidget>("PageControl1")->setCurrentIndex(1);
    auto* GR1 = Window<app::TResultGrid>("GR1");
    EXPECT_EQ(GR1->columnWidth(app::kColPrefecture), 0);
    EXPECT_EQ(GR1->columnWidth(app::kColCity), 0);
    EXPECT_TRUE(Window<QWidget>("Page2")->isAncestorOf(GR1));
    Window<QTabWidget>("PageControl1")->setCurrentIndex(0);
    EXPECT_EQ(GR1->columnWidth(app::kColPrefecture), 59);
    EXPECT_EQ(GR1->columnWidth(app::kColCity), 126);
    EXPECT_TRUE(Window<QWidget>("Page1")->isAncestorOf(GR1));
}

}  // namespace zelmora::test
