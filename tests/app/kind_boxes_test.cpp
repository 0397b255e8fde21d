// The 一般 and 事業所 check boxes: at least one stays checked, and a change searches again.

#include <gtest/gtest.h>

#include "files/program_folder.h"
#include "text/encoding.h"
#include "window_fixture.h"

namespace zelmora::test {

TEST_F(WindowTest, UncheckingTheLastKindIsRefusedWithAMessage) {
    Open();
    TypePostal("100");
    auto* cbFJigyosho = Window<QCheckBox>("cbFJigyosho");
    // Unchecking the business box leaves general as the only kind, and the window searches again
    // at once.
    QTest::mouseClick(cbFJigyosho, Qt::LeftButton);
    ASSERT_FALSE(cbFJigyosho->isChecked());
    // 3 is the fixture's general rows under prefix 100; the next test finds the 2 business rows
    // that make up the rest.
    EXPECT_EQ(window->Count(), 3);  // searched again: general rows only
    // A click on the last checked box is undone: it stays checked, one message is shown, and no
    // search runs, so the count stays 3.
    QTest::mouseClick(Window<QCheckBox>("cbFIppan"), Qt::LeftButton);
    EXPECT_TRUE(Window<QCheckBox>("cbFIppan")->isChecked());
    EXPECT_FALSE(cbFJigyosho->isChecked());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0],
              "一般用辞書と事業所用辞書のどちらかを\rチェックしておく必要があります。");
    // The session's flags follow the boxes as they end up, not the refused click.
    EXPECT_TRUE(session.generalEnabled);
    EXPECT_FALSE(session.businessEnabled);
    EXPECT_EQ(window->Count(), 3);
}

TEST_F(WindowTest, OnlyBusinessRowsWithGeneralUnchecked) {
    Open();
    TypePostal("100");
    // With general unchecked only the 2 business rows of prefix 100 remain, each with a key
    // starting with 1.
    QTest::mouseClick(Window<QCheckBox>("cbFIppan"), Qt::LeftButton);
    ASSERT_EQ(window->Count(), 2);
    for (const auto& row : Window<app::TResultGrid>("GR1")->Rows())
        EXPECT_EQ(row.key.substr(0, 1), "1");
}

TEST_F(WindowTest, WithoutBusinessDictionaryItsBoxIsDisabledAndUnchecked) {
    // Open(false) builds only the general dictionary: the business box is disabled and unchecked,
    // and a search gives general rows only.
    Open(/*business=*/false);
    EXPECT_FALSE(Window<QCheckBox>("cbFJigyosho")->isEnabled());
    EXPECT_FALSE(Window<QCheckBox>("cbFJigyosho")->isChecked());
    EXPECT_FALSE(session.businessEnabled);
    EXPECT_TRUE(Window<QCheckBox>("cbFIppan")->isEnabled());
    TypePostal("100");
    EXPECT_EQ(window->Count(), 3);
}

TEST_F(WindowTest, TheCityListingIsRepeatedWhenAKindChanges) {
    Open();
    // Tab index 1 lists by prefecture and then city.
    Window<QTabWidget>("PageControl1")->setCurrentIndex(1);
    ClickItem(Window<app::TChoiceList>("lstKen"), 1);  // 東京都
    ASSERT_EQ(Window<app::TChoiceList>("lstCity")->count(), 1);
    ClickItem(Window<app::TChoiceList>("lstCity"), 0);
    // 5 rows, general and business, under the chosen city; unchecking business repeats the listing
    // with the 3 general ones.
    EXPECT_EQ(window->Count(), 5);
    QTest::mouseClick(Window<QCheckBox>("cbFJigyosho"), Qt::LeftButton);
    EXPECT_EQ(window->Count(), 3);
}

TEST(WindowWithoutDictionary, SaysSoOffersOnlyTheFileMenuAndComesAliveAfterABuild) {
    TempDir dir;
    files::SetProgramFolder(dir.Path());
    dictionary::Session session;
    session.folder = dir.Path();
    platform::FakeDialogs dialogs;
    platform::ScopedDialogs scoped(dialogs);
    // With no dictionary the constructor itself shows the advice, once; its text is Shift_JIS and
    // is decoded to compare.
    app::TfrmZLMR window(session, settings::TReg(dir.File("registry")));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(text::SjisToUtf8(dialogs.messages[0].text),
              "最低限 一般データ辞書が必要です。\r"
              "「ファイル」-「辞書データの生成」で、一般データ辞書を作成してください。");
    // the message names the menu item as it is captioned, and that item is usable
    EXPECT_TRUE(
        Control<QAction>(&window, "M_CreateData")->text().startsWith(app::U("辞書データの生成")));
    EXPECT_TRUE(Control<QAction>(&window, "M_CreateData")->isEnabled());
    EXPECT_FALSE(Control<QTabWidget>(&window, "PageControl1")->isEnabled());
    EXPECT_FALSE(Control<QMenu>(&window, "mnuEdit")->menuAction()->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(&window, "cbFIppan")->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(&window, "cbFJigyosho")->isEnabled());
    EXPECT_FALSE(Control<QToolButton>(&window, "tbCopy")->isEnabled());
    EXPECT_TRUE(Control<QMenu>(&window, "mnuFile")->menuAction()->isEnabled());
    EXPECT_TRUE(Control<QAction>(&window, "M_Exit")->isEnabled());

    // A dictionary built while the window is open: the creation steps run again.
    BuildFixtureDictionaries(dir, GeneralLines(), BusinessLines());
    // CreateStep is run again by hand after the build; no second message comes, and the controls
    // that were disabled become usable.
    window.CreateStep();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(Control<QTabWidget>(&window, "PageControl1")->isEnabled());
    EXPECT_TRUE(Control<QMenu>(&window, "mnuEdit")->menuAction()->isEnabled());
    EXPECT_TRUE(Control<QAction>(&window, "M_Paste")->isEnabled());
    EXPECT_TRUE(Control<QCheckBox>(&window, "cbFIppan")->isEnabled());
    EXPECT_TRUE(Control<QCheckBox>(&window, "cbFJigyosho")->isChecked());
    EXPECT_EQ(Control<app::TChoiceList>(&window, "lstKen")->count(), 2);
    // The prefecture combo holds one item more than the list's 2.
    EXPECT_EQ(Control<app::TRetComboBox>(&window, "cmbKen")->count(), 3);
}

TEST(WindowWithoutDictionary, AFolderThatCannotBeLoadedGivesNoErrorBoxOnlyTheAdvice) {
    TempDir dir;
    files::SetProgramFolder(dir.Path());
    dictionary::Session session;
    // The session folder does not exist, so loading fails; the only message is still the advice,
    // with no error box.
    session.folder = dir.File("missing");  // the loading step fails
    platform::FakeDialogs dialogs;
    platform::ScopedDialogs scoped(dialogs);
    app::TfrmZLMR window(session, settings::TReg(dir.File("registry")));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // 9 bytes are the three UTF-8 characters of 最低限, 3 bytes each.
    EXPECT_EQ(text::SjisToUtf8(dialogs.messages[0].text).substr(0, 9), "最低限");
}

}  // namespace zelmora::test
