// 最新データをダウンロードして作成 in the data-make window, against a local server: both
// dictionaries downloaded and built with the changes said, "not modified" the second time,
// and a failed download shown with the dictionary in use left as it was.

#include <gtest/gtest.h>
#include <zip.h>

#include <QPushButton>

#include "app/windows/data_make_dialog.h"
#include "settings/profile_file.h"
#include "support/fixtures.h"
#include "update/fixture_server.h"
#include "window_fixture.h"

namespace zelmora::test {

namespace {

class DataMakeDownloadTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(server.Running()) << "python3 is needed for the download tests";
        WriteZip(served.File("ken_all.zip"), "KEN_ALL.CSV",
                 CsvFile({KenAllLine("1000001", "東京都", "千代田区", "千代田")}));
        WriteZip(served.File("jigyosyo.zip"), "JIGYOSYO.CSV",
                 CsvFile({JigyosyoLine("1008798", "東京都", "千代田区", "大手町", "１丁目",
                                       "テスト商事")}));
    }
    void PointAt(const std::string& general, const std::string& business) {
        settings::WriteProfileText(dir.File("ZELMO.INI"), "Update", "GeneralUrl",
                                   server.Url(general));
        settings::WriteProfileText(dir.File("ZELMO.INI"), "Update", "BusinessUrl",
                                   server.Url(business));
    }
    app::TDlgDatamake& MakeWindow() {
        dataMake = std::make_unique<app::TDlgDatamake>(dir.Path(), [this] { ++reloads; });
        dataMake->show();
        return *dataMake;
    }
    void TearDown() override {
        dataMake.reset();
        WindowTest::TearDown();
    }
    TempDir served;
    FixtureServer server{served.Path()};
    std::unique_ptr<app::TDlgDatamake> dataMake;
    int reloads = 0;
};

}  // namespace

TEST_F(DataMakeDownloadTest, DownloadsBuildsAndSaysWhatChangedThenNothingTheSecondTime) {
    PointAt("/files/ken_all.zip", "/files/jigyosyo.zip");
    app::TDlgDatamake& w = MakeWindow();
    w.findChild<QPushButton*>("btnDownload")->click();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("ken_all.zip の変更点: 新しく作成しました (郵便番号 1 件"),
              std::string::npos)
        << Messages()[0];
    EXPECT_NE(Messages()[0].find("jigyosyo.zip の変更点: 新しく作成しました"), std::string::npos)
        << Messages()[0];
    EXPECT_NE(Messages()[0].find("変更点の一覧: " + dir.Path() + "/changes-"), std::string::npos)
        << Messages()[0];
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(dir.Read("Address.DAT").empty());
    EXPECT_FALSE(dir.Read("AddressJ.DAT").empty());
    EXPECT_TRUE(w.isEnabled());

    w.findChild<QPushButton*>("btnDownload")->click();
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_NE(Messages()[1].find("ken_all.zip: 前回の更新から変わっていません"), std::string::npos)
        << Messages()[1];
    EXPECT_NE(Messages()[1].find("jigyosyo.zip: 前回の更新から変わっていません"), std::string::npos)
        << Messages()[1];
    EXPECT_EQ(reloads, 1);
}

TEST_F(DataMakeDownloadTest, AFailedDownloadIsShownAndKeepsTheDictionaryInUse) {
    BuildFixtureDictionaries(dir, {KenAllLine("9000001", "沖縄県", "那覇市", "港町")});
    std::string before = dir.Read("Address.DAT");
    PointAt("/status/404", "/files/jigyosyo.zip");
    app::TDlgDatamake& w = MakeWindow();
    Control<QPushButton>(&w, "btnDownload")->click();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("ken_all.zip: HTTP 404"), std::string::npos) << Messages()[0];
    EXPECT_EQ(dir.Read("Address.DAT"), before);
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isEnabled());
}

}  // namespace zelmora::test
