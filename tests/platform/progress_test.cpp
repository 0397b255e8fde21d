// Progress texts as the window shows them.

#include "platform/progress.h"

#include <gtest/gtest.h>

namespace zelmora::platform {
namespace {

// Only a backslash followed by a slash becomes CR LF; a lone backslash, a trailing one or one
// after a slash is kept.
TEST(ProgressDisplayText, BackslashSlashBreaksTheLineOtherBackslashesStay) {
    struct Case {
        const char* in;
        const char* shown;
    } cases[] = {
        {"abc\\/def", "abc\r\ndef"}, {"a\\b", "a\\b"},   {"end\\", "end\\"},
        {"\\/\\/", "\r\n\r\n"},      {"a/\\b", "a/\\b"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProgressDisplayText(c.in), c.shown) << c.in;
}

TEST(SilentProgress, ShowClearsAnEarlierCancel) {
    SilentProgress box;
    box.Show("x", true, 0, 0);
    box.Cancel();
    EXPECT_TRUE(box.Cancelled());
    // Showing again clears the earlier cancel and replaces the text.
    box.Show("y", false, 0, 0);
    EXPECT_FALSE(box.Cancelled());
    EXPECT_EQ(box.Text(), "y");
}

}  // namespace
}  // namespace zelmora::platform
