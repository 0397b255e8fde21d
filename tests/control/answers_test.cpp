/*
 * Tests AnswerPoke and PollCommandChannel against a FakeWindow. AnswerPoke takes "code|layout"
 * data, searches the window, and returns a Found count and an answer text, while the window's own
 * layout is left as it was. The channel tests write No, Format, Return and Cmd under the Ctrl key
 * of a TReg rooted in a temporary folder, poll once, and read Return back. They also check that
 * Cmd is emptied by every poll and that the window's layout and alert count change.
 */
#include "control/answers.h"

#include <gtest/gtest.h>

#include "fake_window.h"
#include "support/temp_dir.h"
#include "text/encoding.h"

namespace zelmora::control {
namespace {

using test::FakeWindow;
using text::J;

TEST(AnswerPoke, SplitsCodeAndLayoutAndPutsTheWindowsLayoutBack) {
    struct Case {
        const char* what;
        std::string data;
        Found found;
        std::string text;
    };
    // The FakeWindow starts with this layout, so each case checks that AnswerPoke puts it back
    // after showing the caller's layout.
    const std::string own = J("〒 県 市 町");
    const Case cases[] = {
        {"code and layout", "100-0001|" + J("県 市"), Found::One, "[" + J("県 市") + "]"},
        {"blanks around both parts", "  100-0001 | " + J("県") + "\x81\x40", Found::One,
         "[" + J("県") + "]"},
        {"digits without the hyphen", "1000001|" + J("町"), Found::One, "[" + J("町") + "]"},
        // Without "|" the layout is empty: the answer is empty even for a single hit.
        {"no bar", "100-0001", Found::One, ""},
        {"several entries", "100-0000|" + J("町"), Found::Several, "*"},
        {"three digits", "100|" + J("町"), Found::Several, "*"},
        {"not in the dictionary", "999-9999|" + J("町"), Found::None, ""},
        {"text ends at NUL", std::string("100-0001|\0junk", 14), Found::One, ""},
        {"layout with a control character", "100-0001|" + J("県") + "\x01", Found::One, ""},
        {"layout that is not CP932", "100-0001|\x82", Found::One, ""},
    };
    for (const Case& c : cases) {
        FakeWindow window;
        Answer answer = AnswerPoke(window, c.data);
        EXPECT_EQ(answer.found, c.found) << c.what;
        EXPECT_EQ(answer.text, c.text) << c.what;
        EXPECT_EQ(window.layout, own) << c.what << ": the window's layout stays";
        // AnswerPoke alone raises no alert, even for Several; the channel test below sees the
        // count rise only through the poll.
        EXPECT_EQ(window.alerts, 0) << c.what << ": the window alerts once the answer is out";
    }
}

// counts[code] = 1 would make the fake report a hit if it were searched, so Found::None together
// with an empty searched list proves these codes are turned away before any search.
TEST(AnswerPoke, CodesTheFieldWouldNotSearchFindNothingWithoutASearch) {
    // Such a code would leave an earlier search's rows in the grid.
    for (const std::string& code :
         std::vector<std::string>{"", "10", " 1-2 ", "abc-defg", J("１００－０００１"), "100\t0001",
                                  std::string("\x82\xa0", 2)}) {
        FakeWindow window;
        window.counts[code] = 1;
        Answer answer = AnswerPoke(window, code + "|" + J("町"));
        EXPECT_EQ(answer.found, Found::None) << code;
        EXPECT_TRUE(window.searched.empty()) << code;
    }
}

class CommandChannel : public ::testing::Test {
  protected:
    void Put(const char* name, const std::string& value) {
        ASSERT_TRUE(reg_.WriteText(J("Zelmora！"), "Ctrl", name, value));
    }
    std::string Get(const char* name) { return reg_.ReadText(J("Zelmora！"), "Ctrl", name); }
    // Return is set to "stale" first, so a caller can tell whether the poll wrote an answer. Cmd
    // is written last and the poll runs once.
    std::string Ask(const std::string& cmd, const std::string& no, const std::string& format) {
        Put("No", no);
        Put("Format", format);
        Put("Return", "stale");
        Put("Cmd", cmd);
        PollCommandChannel(reg_, window_);
        return Get("Return");
    }

    zelmora::test::TempDir dir_;
    // Values are stored as files below this root; the key test reads Nimbalt/Zelmora！/Ctrl/Cmd
    // directly.
    settings::TReg reg_{dir_.File("Nimbalt")};
    FakeWindow window_;
};

TEST_F(CommandChannel, YfindInAnyCaseAnswersAndKeepsTheCallersLayoutShown) {
    for (const char* cmd : {"YFIND", "yfind", "YFind"}) {
        window_.layout = J("町");
        EXPECT_EQ(Ask(cmd, "100-0001", J("〒 県 市 町")), "[" + J("〒 県 市 町") + "]") << cmd;
        EXPECT_EQ(window_.layout, J("〒 県 市 町")) << cmd;
        EXPECT_EQ(Get("Cmd"), "") << cmd;
    }
}

// Through the channel, Found::None reads "なし", where AnswerPoke gives an empty text. Only the
// Several answer raises the alert count, from 0 to 1.
TEST_F(CommandChannel, AnswersNothingFoundAndSeveralWithTheirMarkersAndShowsTheLayout) {
    EXPECT_EQ(Ask("YFIND", "999-9999", J("町")), J("なし"));
    EXPECT_EQ(window_.layout, J("町")) << "shown whatever is found";
    EXPECT_EQ(window_.alerts, 0);
    EXPECT_EQ(Ask("YFIND", "100-0000", J("県")), "*");
    EXPECT_EQ(window_.layout, J("県"));
    EXPECT_EQ(window_.alerts, 1);
    EXPECT_EQ(Ask("YFIND", "abc", J("市")), J("なし"));
    EXPECT_EQ(window_.layout, J("市"));
    // An empty layout, or one that is not plain text, gives an empty answer for one entry.
    EXPECT_EQ(Ask("YFIND", "100-0001", ""), "");
    EXPECT_EQ(Ask("YFIND", "100-0001", J("〒") + "\x1b[2J"), "");
}

TEST_F(CommandChannel, OtherCommandsAreDroppedAndEveryLookEmptiesCmd) {
    // The command name is matched whole and ignores case, so " YFIND" and "YFIND2" are dropped
    // with no search and Return stays "stale".
    for (std::string cmd : std::vector<std::string>{"", "FIND", "YFIND2", " YFIND", "rm -rf"}) {
        EXPECT_EQ(Ask(cmd, "100-0001", J("町")), "stale") << cmd;
        EXPECT_EQ(Get("Cmd"), "") << cmd;
        EXPECT_TRUE(window_.searched.empty()) << cmd;
    }
}

TEST(CommandChannelKey, FirstLookCreatesTheKeyAndAnUnwritableOneIsSkipped) {
    zelmora::test::TempDir dir;
    settings::TReg reg(dir.File("Nimbalt"));
    FakeWindow window;
    // With no key yet, the poll returns false and leaves an empty Cmd behind.
    EXPECT_FALSE(PollCommandChannel(reg, window));
    EXPECT_EQ(dir.Read("Nimbalt/Zelmora！/Ctrl/Cmd"), "");
    // A key that cannot be written: the poll reads what it can and never throws.
    settings::TReg nowhere("/proc/no-such-root");
    EXPECT_FALSE(PollCommandChannel(nowhere, window));
}

}  // namespace
}  // namespace zelmora::control
