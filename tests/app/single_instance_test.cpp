// One program per user session.

#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/application.h"
#include "platform/dialogs.h"
#include "support/temp_dir.h"
#include "text/encoding.h"

namespace zelmora::test {

// Two locks of the same name in one folder: the second is refused while the first is alive, and
// once the first goes out of scope a third gets it; the lock file is the name under the folder,
// readable and writable by the owner alone (mode 0600).
TEST(SingleInstanceLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    TempDir dir;
    {
        platform::SingleInstanceLock first("ExZelmora！", dir.Path());
        ASSERT_TRUE(first.Acquire());
        EXPECT_EQ(first.Path(), dir.Path() + "/ExZelmora！");
        platform::SingleInstanceLock second("ExZelmora！", dir.Path());
        EXPECT_FALSE(second.Acquire());
    }
    platform::SingleInstanceLock third("ExZelmora！", dir.Path());
    EXPECT_TRUE(third.Acquire());
    struct stat st {};
    ASSERT_EQ(stat(third.Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SingleInstanceLock, LivesInTheRuntimeFolder) {
    // The test program points XDG_RUNTIME_DIR at a folder of its own.
    EXPECT_EQ(platform::RuntimeFolder(), std::string(getenv("XDG_RUNTIME_DIR")));
}

// With the program's lock already held, ProgramEntry returns 1 after exactly one message saying
// the program cannot run twice, and no main window becomes active.
TEST(ProgramEntry, ASecondStartOnlySaysItCannotRunTwice) {
    platform::SingleInstanceLock running("ExZelmora！");
    ASSERT_TRUE(running.Acquire());
    platform::FakeDialogs dialogs;
    platform::ScopedDialogs scoped(dialogs);
    EXPECT_EQ(app::ProgramEntry(*qApp), 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(text::SjisToUtf8(dialogs.messages[0].text),
              "Zelmora！ を２重起動することはできません。");
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                !QApplication::activeWindow());  // no main window came up
}

}  // namespace zelmora::test
