// The progress window.

#include "app/windows/progress_window.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>

#include "app/qt_services/qt_text.h"
#include "find_control.h"
#include "platform/message_pump.h"

namespace zelmora::test {

TEST(TQtMsgBox, BackslashSlashBreaksTheLineAndALoneBackslashStays) {
    app::TQtMsgBox box;
    box.Show("first\\/second", false, 0, 0);
    EXPECT_EQ(Control<QLabel>(&box, "lblProgress")->text(), "first\nsecond");
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.pos(), QPoint(0, 0) + box.screen()->availableGeometry().topLeft());
    box.SetText("C:\\data");
    EXPECT_EQ(Control<QLabel>(&box, "lblProgress")->text(), "C:\\data");
    // centred in the framed rectangle
    QRect label = Control<QLabel>(&box, "lblProgress")->geometry();
    EXPECT_LE(std::abs(label.center().x() - box.rect().center().x()), 1);
    EXPECT_LE(std::abs(label.center().y() - box.rect().center().y()), 1);
    box.Hide();
    EXPECT_FALSE(box.isVisible());
}

// A count moving on fast is measured at most every few milliseconds: its text is there at
// once and the label fits and centres the last text once the interval is over.
TEST(TQtMsgBox, AFastCountShowsEachTextAndEndsFittedToTheLast) {
    app::TQtMsgBox box;
    platform::FakeMessagePump pump;
    platform::ScopedMessagePump scoped(pump);
    box.Show("start", true, 0, 0);
    QLabel* label = Control<QLabel>(&box, "lblProgress");
    // the same length, far from the same width
    for (const char* text : {"iii1", "WWW2"}) {
        box.SetText(text);
        EXPECT_EQ(label->text(), text);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->size() == label->sizeHint(); }, 10000));
    EXPECT_LE(std::abs(label->geometry().center().x() - box.rect().center().x()), 1);
    EXPECT_LE(std::abs(label->geometry().center().y() - box.rect().center().y()), 1);
}

TEST(TQtMsgBox, CancelIsSeenWhileTheTextIsUpdatedAndClearedByTheNextShow) {
    app::TQtMsgBox box;
    platform::FakeMessagePump pump;
    platform::ScopedMessagePump scoped(pump);
    box.Show(app::S(app::U("ただいま変換中です！")), true, 0, 0);
    EXPECT_FALSE(Control<QPushButton>(&box, "btnCancelProgress")->isHidden());
    pump.onProcess = [&] { Control<QPushButton>(&box, "btnCancelProgress")->click(); };
    box.SetText("1");
    EXPECT_TRUE(box.Cancelled());
    pump.onProcess = nullptr;
    box.Show("again", false, -1, -1);
    EXPECT_FALSE(box.Cancelled());
    EXPECT_TRUE(Control<QPushButton>(&box, "btnCancelProgress")->isHidden());
    EXPECT_GE(pump.calls, 3);
}

TEST(TQtMsgBox, TheCancelButtonStaysInsideTheFrameAndClearOfTheText) {
    app::TQtMsgBox box;
    platform::FakeMessagePump pump;
    platform::ScopedMessagePump scoped(pump);
    // the data-make window's text, and the line macros' (its line broken by a CR alone)
    for (const char* text :
         {"ただいま変換中です！\\/12,345 行", "ただいま変換中です\r  処理済み行数=24640"}) {
        box.Show(app::S(app::U(text)), true, 0, 0);
        QLabel* label = Control<QLabel>(&box, "lblProgress");
        EXPECT_EQ(label->text().count('\n'), 1) << text;  // two lines
        // the frame is 3 pixels wide, 2 pixels in from the window's edges
        QRect insideFrame = box.rect().adjusted(5, 5, -5, -5);
        QRect button = Control<QPushButton>(&box, "btnCancelProgress")->geometry();
        EXPECT_TRUE(insideFrame.contains(button))
            << button.x() << "," << button.y() << " " << button.width() << "x" << button.height();
        EXPECT_TRUE(insideFrame.contains(label->geometry())) << text;
        EXPECT_FALSE(button.intersects(label->geometry())) << text;
    }
}

}  // namespace zelmora::test
