// The window's first start in an empty program folder: the published files from a local
// server, or, when the server cannot be reached, the sample with a message saying what it
// is and how to get the real data; the window then opens on whichever was built.

#include "app/first_start.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <optional>

#include "files/program_folder.h"
#include "platform/message_pump.h"
#include "settings/profile_file.h"
#include "update/fixture_server.h"
#include "update/sample_dictionary.h"
#include "window_fixture.h"

namespace zelmora::test {

namespace {

using General = update::FirstDictionaries::General;

// Nothing listens on port 1 of the loopback: the connection is refused at once.
const char* const kRefused = "http://127.0.0.1:1/ken_all.zip";

class FirstStartTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(server.Running()) << "python3 is needed for the download tests";
        WriteZip(served.File("ken_all.zip"), "KEN_ALL.CSV",
                 CsvFile({KenAllLine("1000001", "東京都", "千代田区", "千代田"),
                          KenAllLine("9000001", "沖縄県", "那覇市", "港町")}));
        WriteZip(served.File("jigyosyo.zip"), "JIGYOSYO.CSV",
                 CsvFile({JigyosyoLine("1008798", "東京都", "千代田区", "大手町", "１丁目",
                                       "テスト商事")}));
        unsetenv(app::kFirstFetchVariable);
    }
    void TearDown() override {
        unsetenv(app::kFirstFetchVariable);
        WindowTest::TearDown();
    }
    // Works in another empty program folder (the fixture's dir is the first).
    void UseFolder(const TempDir& other) {
        folder = other.Path();
        files::SetProgramFolder(folder);
        session = dictionary::Session();
        session.folder = folder;
        dialogs.messages.clear();
    }
    // The addresses the first start downloads from, as ZELMO.INI's [Update] gives them.
    void PointAt(const std::string& general, const std::string& business) {
        settings::WriteProfileText(folder + "/ZELMO.INI", "Update", "GeneralUrl", general);
        settings::WriteProfileText(folder + "/ZELMO.INI", "Update", "BusinessUrl", business);
    }
    // What the program does: the first dictionaries, the window, then the message.
    update::FirstDictionaries StartTheProgram() {
        update::FirstDictionaries first = app::GetFirstDictionaries(folder);
        window = std::make_unique<app::TfrmZLMR>(session, settings::TReg(dir.File("registry")));
        window->show();
        app::TellFirstStart(first);
        window->UpdateCountPanel();
        return first;
    }
    bool Exists(const std::string& name) const {
        return access((folder + "/" + name).c_str(), F_OK) == 0;
    }
    QString CountPanel() const { return Window<QLabel>("pnKensu")->text(); }

    std::string folder = dir.Path();
    TempDir served;
    FixtureServer server{served.Path()};
};

TEST_F(FirstStartTest, ThePublishedFilesAreFetchedAndTheWindowOpensOnThem) {
    PointAt(server.Url("/files/ken_all.zip"), server.Url("/files/jigyosyo.zip"));
    // The progress window's texts, as it lets messages through.
    QStringList shown;
    platform::FakeMessagePump pump;
    pump.onProcess = [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* label = w->findChild<QLabel*>("lblProgress"); label && w->isVisible())
                if (shown.isEmpty() || shown.back() != label->text()) shown << label->text();
    };
    std::optional<platform::ScopedMessagePump> pumpScope(std::in_place, pump);
    update::FirstDictionaries first = StartTheProgram();
    pumpScope.reset();
    ASSERT_FALSE(shown.isEmpty());
    // The window is not there yet: the progress says what the wait is for.
    for (const QString& text : shown)
        EXPECT_TRUE(text.startsWith(app::U("郵便番号辞書を準備しています"))) << text.toStdString();
    EXPECT_TRUE(shown.filter("ken_all.zip").size() > 0) << shown.join('|').toStdString();
    EXPECT_EQ(first.general, General::Published);
    EXPECT_EQ(first.businessFailure, "");
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_FALSE(update::SampleInUse(dir.Path()));
    EXPECT_TRUE(Window<QTabWidget>("PageControl1")->isEnabled());
    EXPECT_TRUE(Window<QCheckBox>("cbFJigyosho")->isEnabled());
    EXPECT_EQ(CountPanel(), app::U("0 件"));
    TypePostal("900");
    EXPECT_EQ(window->Count(), 1);  // 港町 of the served file, not in the sample
}

// The published general file cannot be had: the sample is built and the user told so, with
// the reason and the two ways to the real data.
TEST_F(FirstStartTest, WithoutTheServerTheSampleIsBuiltAndSaidToBeOne) {
    struct Case {
        const char* what;
        std::string general;
        const char* reason;
    };
    const Case cases[] = {
        {"refused connection", kRefused, "ken_all.zip: "},
        {"HTTP 404", server.Url("/status/404"), "ken_all.zip: HTTP 404"},
        {"not a zip file", server.Url("/files/jigyosyo.zip"), "ken_all.zip"},
    };
    for (const auto& c : cases) {
        TempDir empty;
        UseFolder(empty);
        PointAt(c.general, server.Url("/files/jigyosyo.zip"));
        EXPECT_EQ(StartTheProgram().general, General::Sample) << c.what;
        ASSERT_EQ(Messages().size(), 1u) << c.what;
        const std::string message = Messages()[0];
        EXPECT_EQ(message.rfind("郵便番号データをダウンロードできなかったため、サンプル辞書を作成"
                                "しました。\rサンプル辞書は数件だけの見本",
                                0),
                  0u)
            << message;
        EXPECT_NE(message.find("「ファイル」-「辞書データの生成」の「最新データをダウンロードして"
                               "作成」"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("zelmora-cli update"), std::string::npos) << message;
        EXPECT_NE(message.find("\r\r理由: " + std::string(c.reason)), std::string::npos)
            << c.what << ": " << message;
        EXPECT_TRUE(update::SampleInUse(folder)) << c.what;
        EXPECT_TRUE(Window<QTabWidget>("PageControl1")->isEnabled()) << c.what;
        EXPECT_EQ(CountPanel(), app::U("サンプル辞書 0 件")) << c.what;
        window.reset();
    }
}

TEST_F(FirstStartTest, AFailedBusinessFileKeepsTheGeneralDictionaryAndSaysHowToFetchItLater) {
    PointAt(server.Url("/files/ken_all.zip"), server.Url("/status/404"));
    update::FirstDictionaries first = StartTheProgram();
    EXPECT_EQ(first.general, General::Published);
    EXPECT_FALSE(Exists("AddressJ.DAT"));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(
        Messages()[0].find("大口事業者データ辞書はダウンロードできませんでした: jigyosyo.zip: "
                           "HTTP 404"),
        std::string::npos)
        << Messages()[0];
    EXPECT_FALSE(update::SampleInUse(dir.Path()));
    EXPECT_FALSE(Window<QCheckBox>("cbFJigyosho")->isEnabled());
    EXPECT_EQ(CountPanel(), app::U("0 件"));
}

// Nothing is fetched when a general dictionary is there, or when the fetch is switched off
// (the window then gives its usual advice).
TEST_F(FirstStartTest, NothingIsFetchedWithADictionaryOrWhenSwitchedOff) {
    PointAt(kRefused, kRefused);
    BuildFixtureDictionaries(dir, GeneralLines());
    EXPECT_EQ(StartTheProgram().general, General::Present);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_FALSE(Exists("Sample.INI"));
    window.reset();

    TempDir empty;
    UseFolder(empty);
    setenv(app::kFirstFetchVariable, "off", 1);
    EXPECT_EQ(StartTheProgram().general, General::Present);
    EXPECT_FALSE(Exists("Address.DAT"));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("最低限 一般データ辞書が必要です。", 0), 0u) << Messages()[0];
}

// Neither the download nor the sample: both reasons are given before the window's advice.
TEST_F(FirstStartTest, WhenNeitherCanBeBuiltBothReasonsAreGiven) {
    PointAt(kRefused, kRefused);
    // The sample's record file cannot be written where a folder stands (root included).
    mkdir(dir.File("_Address.DAT").c_str(), 0755);
    update::FirstDictionaries first = app::GetFirstDictionaries(dir.Path());
    EXPECT_EQ(first.general, General::None);
    app::TellFirstStart(first);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("郵便番号データをダウンロードできず、サンプル辞書も作成できません"
                                  "でした。\r理由: ",
                                  0),
              0u)
        << Messages()[0];
    EXPECT_FALSE(Exists("Address.DAT"));
}

}  // namespace

}  // namespace zelmora::test
