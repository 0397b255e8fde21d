// The window answering other programs: the registry command channel on Timer1 and the
// socket conversation, on the small dictionary of the window fixture.

#include "app/links/control_link.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "control/client.h"
#include "text/encoding.h"
#include "window_fixture.h"

namespace zelmora::test {
namespace {

using namespace std::chrono_literals;
using control::AskResult;
using control::Found;
using text::J;

class ControlLinkTest : public WindowTest {
  protected:
    void OpenWithLink() {
        Open();
        window->ShowCopyLayout(J("町"));
        link = std::make_unique<app::ControlLink>(*window, reg, dir.File("zelmora.dde"));
        link->alert = [this] { ++alerts; };
    }
    void Put(const char* name, const std::string& utf8) {
        ASSERT_TRUE(reg.WriteText(J("Zelmora！"), "Ctrl", name, text::Utf8ToSjis(utf8)));
    }
    std::string Get(const char* name) { return Utf8(reg.ReadText(J("Zelmora！"), "Ctrl", name)); }
    // Writes a command as callers do and lets Timer1 take it.
    std::string Command(const char* cmd, const std::string& no, const std::string& format) {
        Put("No", no);
        Put("Format", format);
        Put("Return", "");
        Put("Cmd", cmd);
        for (int i = 0; i < 40 && !Get("Cmd").empty(); ++i) QTest::qWait(50);
        EXPECT_EQ(Get("Cmd"), "") << "taken by a tick";
        return Get("Return");
    }
    // Asks over the socket from another thread while the window's events run.
    AskResult Ask(const std::string& code, const std::string& layout) {
        std::atomic<bool> done{false};
        AskResult result;
        std::thread client([&] {
            result = control::AskBySocket(link->SocketPath(), text::Utf8ToSjis(code),
                                          text::Utf8ToSjis(layout), 5s);
            done = true;
        });
        while (!done) QTest::qWait(5);
        client.join();
        return result;
    }
    std::string Shown() const { return Window<QLabel>("pnlCopy")->text().toStdString(); }

    settings::TReg reg{dir.File("registry")};
    void TearDown() override {
        link.reset();  // before the window
        WindowTest::TearDown();
    }

    std::unique_ptr<app::ControlLink> link;
    int alerts = 0;
};

TEST_F(ControlLinkTest, RegistryCommandAnswersAndKeepsTheCallersLayout) {
    OpenWithLink();
    Window<QTabWidget>("PageControl1")->setCurrentIndex(2);
    EXPECT_EQ(Command("yfind", "100-0002", "〒 県 市 町"), "100-0002東京都千代田区皇居外苑");
    EXPECT_EQ(Shown(), "〒 県 市 町");
    EXPECT_EQ(Window<QTabWidget>("PageControl1")->currentIndex(), 2)
        << "the page shown is not changed";
    EXPECT_EQ(Window<app::TPostalEdit>("txtYubin")->text().toStdString(), "100-0002");
    EXPECT_EQ(window->Count(), 1);
    // The user's own まとめてコピー now uses the caller's layout too.
    window->CopyToClipboard(address::kCopyLayout);
    EXPECT_EQ(Utf8(clipboard.GetText()), "100-0002東京都千代田区皇居外苑");

    EXPECT_EQ(Command("YFIND", "1000001", "町"), "*");
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(window->Count(), 2) << "the grid shows what the command found";
    EXPECT_EQ(Command("YFIND", "999-9999", "町"), "なし");
    EXPECT_EQ(Command("YFIND", "１００－０００２", "町"), "なし");
    EXPECT_EQ(alerts, 1);
}

TEST_F(ControlLinkTest, SameCodeTwiceSearchesAgainAfterAnotherPageFilledTheGrid) {
    OpenWithLink();
    EXPECT_EQ(Command("YFIND", "100-0002", "町"), "皇居外苑");
    Window<QTabWidget>("PageControl1")->setCurrentIndex(1);
    Window<app::TChoiceList>("lstKen")->setCurrentRow(
        0);  // 北海道: the grid now lists another city
    EXPECT_EQ(Command("YFIND", "100-0002", "町"), "皇居外苑");
}

TEST_F(ControlLinkTest, SocketPokeAnswersAndLeavesTheLayoutPanelAsItWas) {
    OpenWithLink();
    ASSERT_FALSE(link->SocketPath().empty());
    AskResult one = Ask("100-0002", "〒 県 市 町");
    ASSERT_EQ(one.status, AskResult::Status::Answered) << one.error;
    EXPECT_EQ(one.found, Found::One);
    EXPECT_EQ(Utf8(one.text), "100-0002東京都千代田区皇居外苑");
    EXPECT_EQ(Shown(), "町");
    EXPECT_EQ(window->Count(), 1);

    AskResult noBar = Ask("100-0002", "");
    EXPECT_EQ(noBar.found, Found::One);
    EXPECT_EQ(noBar.text, "") << "an empty layout answers the empty text";

    AskResult several = Ask("100", "町");
    EXPECT_EQ(several.text, "*");
    QTest::qWait(20);
    EXPECT_EQ(alerts, 1) << "the window comes to the front after answering";
    AskResult none = Ask("999-9999", "町");
    EXPECT_EQ(none.found, Found::None);
    EXPECT_EQ(none.text, "");
}

TEST_F(ControlLinkTest, SocketAndCtrlGoWithTheWindowPathExeStays) {
    OpenWithLink();
    QTest::qWait(600);  // the first tick makes Ctrl
    std::string path = link->SocketPath();
    std::string product = dir.File("registry/Zelmora！");
    ASSERT_TRUE(std::filesystem::exists(product + "/Ctrl/Cmd"));
    link.reset();
    window.reset();
    EXPECT_EQ(control::AskBySocket(path, "100-0002", "", 1s).status, AskResult::Status::NoWindow);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(product + "/Ctrl"));
    EXPECT_TRUE(std::filesystem::exists(product + "/Path/Exe"));
}

}  // namespace
}  // namespace zelmora::test
