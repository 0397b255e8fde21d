// The 一般 and 事業所 check boxes: at least one stays checked, and a change searches again.

#include <gtest/gtest.h>

#include "text/encoding.h"
#include "text/service.h"
#include "window_fixture.h"

namespace zelmora::test {

TEST_F(WindowTest, UncheckingTheLastKindIsRefusedWithAMessage) {
    Open();
    TypePostal("100");
    QTest::mouseClick(window->cbFJigyosho, Qt::LeftButton);
    ASSERT_FALSE(window->cbFJigyosho->isChecked());
    EXPECT_EQ(window->Count(), 3);  // searched again: general rows only
    QTest::mouseClick(window->cbFIppan, Qt::LeftButton);
    EXPECT_TRUE(window->cbFIppan->isChecked());
    EXPECT_FALSE(window->cbFJigyosho->isChecked());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0],
              "一般用辞書と事業所用辞書のどちらかを\rチェックしておく必要があります。");
    EXPECT_TRUE(session.generalEnabled);
    EXPECT_FALSE(session.businessEnabled);
    EXPECT_EQ(window->Count(), 3);
}

TEST_F(WindowTest, OnlyBusinessRowsWithGeneralUnchecked) {
    Open();
    TypePostal("100");
    QTest::mouseClick(window->cbFIppan, Qt::LeftButton);
    ASSERT_EQ(window->Count(), 2);
    for (const auto& row : window->GR1->Rows()) EXPECT_EQ(row.key.substr(0, 1), "1");
}

TEST_F(WindowTest, WithoutBusinessDictionaryItsBoxIsDisabledAndUnchecked) {
    Open(/*business=*/false);
    EXPECT_FALSE(window->cbFJigyosho->isEnabled());
    EXPECT_FALSE(window->cbFJigyosho->isChecked());
    EXPECT_FALSE(session.businessEnabled);
    EXPECT_TRUE(window->cbFIppan->isEnabled());
    TypePostal("100");
    EXPECT_EQ(window->Count(), 3);
}

TEST_F(WindowTest, TheCityListingIsRepeatedWhenAKindChanges) {
    Open();
    window->PageControl1->setCurrentIndex(1);
    ClickItem(window->lstKen, 1);  // 東京都
    ASSERT_EQ(window->lstCity->count(), 1);
    ClickItem(window->lstCity, 0);
    EXPECT_EQ(window->Count(), 5);
    QTest::mouseClick(window->cbFJigyosho, Qt::LeftButton);
    EXPECT_EQ(window->Count(), 3);
}

TEST(WindowWithoutDictionary, SaysSoOffersOnlyTheFileMenuAndComesAliveAfterABuild) {
    TempDir dir;
    text::SetProgramFolder(dir.Path());
    dictionary::Session session;
    session.folder = dir.Path();
    platform::FakeDialogs dialogs;
    platform::ScopedDialogs scoped(dialogs);
    app::TfrmZLMR window(session, settings::TReg(dir.File("registry")));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(text::SjisToUtf8(dialogs.messages[0].text),
              "最低限 一般データ辞書が必要です。\r"
              "「ファイル」-「辞書データの生成」で、一般データ辞書を作成してください。");
    // the message names the menu item as it is captioned, and that item is usable
    EXPECT_TRUE(window.M_CreateData->text().startsWith(app::U("辞書データの生成")));
    EXPECT_TRUE(window.M_CreateData->isEnabled());
    EXPECT_FALSE(window.PageControl1->isEnabled());
    EXPECT_FALSE(window.mnuEdit->menuAction()->isEnabled());
    EXPECT_FALSE(window.cbFIppan->isEnabled());
    EXPECT_FALSE(window.cbFJigyosho->isEnabled());
    EXPECT_FALSE(window.tbCopy->isEnabled());
    EXPECT_TRUE(window.mnuFile->menuAction()->isEnabled());
    EXPECT_TRUE(window.M_Exit->isEnabled());

    // A dictionary built while the window is open: the creation steps run again.
    BuildFixtureDictionaries(dir, GeneralLines(), BusinessLines());
    window.CreateStep();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(window.PageControl1->isEnabled());
    EXPECT_TRUE(window.mnuEdit->menuAction()->isEnabled());
    EXPECT_TRUE(window.M_Paste->isEnabled());
    EXPECT_TRUE(window.cbFIppan->isEnabled());
    EXPECT_TRUE(window.cbFJigyosho->isChecked());
    EXPECT_EQ(window.lstKen->count(), 2);
    EXPECT_EQ(window.cmbKen->count(), 3);
}

TEST(WindowWithoutDictionary, AFolderThatCannotBeLoadedGivesNoErrorBoxOnlyTheAdvice) {
    TempDir dir;
    text::SetProgramFolder(dir.Path());
    dictionary::Session session;
    session.folder = dir.File("missing");  // the loading step fails
    platform::FakeDialogs dialogs;
    platform::ScopedDialogs scoped(dialogs);
    app::TfrmZLMR window(session, settings::TReg(dir.File("registry")));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(text::SjisToUtf8(dialogs.messages[0].text).substr(0, 9), "最低限");
}

}  // namespace zelmora::test
