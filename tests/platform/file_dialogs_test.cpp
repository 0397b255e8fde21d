// The file dialogs and the wait cursor behind their current-service hooks.

#include "platform/file_dialogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/wait_cursor.h"

namespace zelmora::platform {
namespace {

// Queued answers are used in order, with nullopt standing for a cancel, and a dialog asked for
// after the queue is empty cancels too; every dialog, answered or not, is appended to shown with
// its title, save flag and filter.
TEST(FileDialogs, FakeAnswersInOrderThenCancelsAndRecordsEveryDialog) {
    FileDialogs* console = &CurrentFileDialogs();
    {
        FakeFileDialogs fake;
        ScopedFileDialogs scope(fake);
        fake.answers = {std::string("/tmp/a.csv"), std::nullopt};
        EXPECT_EQ(CurrentFileDialogs().OpenFileName("open", {"*.csv", "*.csv"}), "/tmp/a.csv");
        EXPECT_FALSE(CurrentFileDialogs().SaveFileName("save", {"*.txt", "*.txt"}).has_value());
        EXPECT_FALSE(CurrentFileDialogs().SaveFileName("again", {"", ""}).has_value());
        ASSERT_EQ(fake.shown.size(), 3u);
        EXPECT_FALSE(fake.shown[0].save);
        EXPECT_EQ(fake.shown[0].filter.pattern, "*.csv");
        EXPECT_TRUE(fake.shown[1].save);
        EXPECT_EQ(fake.shown[2].title, "again");
    }
    EXPECT_EQ(&CurrentFileDialogs(), console);
}

TEST(FileDialogs, ConsoleDialogsCancelWithoutATerminal) {
    // Skipped when standard input is a terminal, since the expected result here is a cancel with
    // no terminal.
    if (isatty(STDIN_FILENO)) GTEST_SKIP() << "standard input is a terminal";
    ConsoleFileDialogs console;
    EXPECT_FALSE(console.OpenFileName("open", {"*.txt", "*.txt"}).has_value());
    EXPECT_FALSE(console.SaveFileName("save", {"*.txt", "*.txt"}).has_value());
}

TEST(WaitCursor, ShownForTheScopeAndNormalAfter) {
    FakeCursorService cursor;
    SetCurrentCursorService(&cursor);
    {
        WaitCursor wait;
        EXPECT_TRUE(cursor.waiting);
    }
    EXPECT_FALSE(cursor.waiting);
    // nullptr puts back the default service, so the wait cursor made after it leaves the fake at
    // its two changes, one on and one off.
    SetCurrentCursorService(nullptr);
    WaitCursor harmless;  // the default service does nothing
    EXPECT_EQ(cursor.changes, 2);
}

}  // namespace
}  // namespace zelmora::platform
