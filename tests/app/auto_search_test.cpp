// The clipboard auto-search of the main window and its 500 ms timer.

#include <gtest/gtest.h>

#include "window_fixture.h"

namespace zelmora::test {

TEST_F(WindowTest, TimerTickShowsTheCountBeforeItPollsTheCommandChannel) {
    Open();
    TypePostal("100");
    QString seenByPoll;
    int polls = 0;
    window->pollCommandChannel = [&] {
        ++polls;
        seenByPoll = window->pnKensu->text();
    };
    window->TimerTick();
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(seenByPoll, app::U("5 件"));
    QTest::qWait(1100);  // Timer1 itself runs the same tick
    EXPECT_GE(polls, 2);
}

}  // namespace zelmora::test
