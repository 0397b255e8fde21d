// The list page, the fuzzy name search page and the whole-address page.

#include <gtest/gtest.h>

#include "text/encoding.h"
#include "text/service.h"
#include "window_fixture.h"

namespace zelmora::test {

TEST_F(WindowTest, ListPageListsPrefecturesCitiesAndTheCitysEntries) {
    Open();
    window->PageControl1->setCurrentIndex(1);
    ASSERT_EQ(window->lstKen->count(), 2);
    EXPECT_EQ(window->lstKen->item(0)->text(), app::U("北海道"));
    window->lstKen->setCurrentRow(0);
    ASSERT_EQ(window->lstCity->count(), 1);
    EXPECT_EQ(window->lstCity->item(0)->text(), app::U("札幌市中央区‥ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ"));
    window->lstCity->setCurrentRow(0);
    ASSERT_EQ(window->Count(), 3);  // two general entries, then the business one
    const auto& row = window->GR1->Rows()[1];
    EXPECT_EQ(row.code, "060-0042");
    EXPECT_EQ(Utf8(row.prefecture), "北海道");
    EXPECT_EQ(Utf8(row.city), "札幌市中央区");
    EXPECT_EQ(Utf8(row.town), "大通西（１～１９丁目）‥ｵｵﾄﾞｵﾘﾆｼ(1-19ﾁｮｳﾒ)");
    EXPECT_EQ(row.key, "0000002");
    window->lstKen->setCurrentRow(1);  // another prefecture clears the grid
    EXPECT_EQ(window->Count(), 0);
}

TEST_F(WindowTest, NameSearchNeedsSomethingToSearch) {
    Open();
    window->PageControl1->setCurrentIndex(2);
    window->edCho->setText("  ");
    window->SearchNames(true);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "検索内容を指定してください。");
}

TEST_F(WindowTest, ChoosingAPrefectureFillsItsCitiesAndACityDisablesTheCityField) {
    Open();
    window->PageControl1->setCurrentIndex(2);
    ASSERT_EQ(window->cmbKen->count(), 3);
    EXPECT_EQ(window->cmbKen->itemText(0), app::U("(全都道府県)"));
    window->cmbKen->setCurrentIndex(2);
    window->ChooseCmbKen();
    ASSERT_EQ(window->cmbCity->count(), 2);
    EXPECT_EQ(window->cmbCity->itemText(1), app::U("千代田区"));
    EXPECT_TRUE(window->edCity->isEnabled());
    window->cmbCity->setCurrentIndex(1);
    window->ChooseCmbCity();
    EXPECT_FALSE(window->edCity->isEnabled());
    EXPECT_FALSE(window->lbCity->isEnabled());
    window->edCity->setText(app::U("札幌"));  // ignored while a city is chosen
    window->edCho->setText(app::U("丸の内"));
    window->SearchNames(true);
    ASSERT_EQ(window->Count(), 1);
    EXPECT_EQ(window->GR1->Rows()[0].code, "100-0005");
}

TEST_F(WindowTest, TheSearchMenuItemsRunTheReadingSearch) {
    Open();
    window->PageControl1->setCurrentIndex(2);
    window->edCho->setText(app::U("まるのうち"));
    window->M_Find2->trigger();  // 住所 - 漢字検索 searches the readings too
    ASSERT_EQ(window->Count(), 1);
    EXPECT_EQ(window->GR1->Rows()[0].code, "100-0005");
    window->edCho->setText(app::U("存在しない町"));
    window->btnFind1->click();
    EXPECT_EQ(window->Count(), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "漢字検索の結果、該当はありませんでした。");
    window->btnFind2->click();
    EXPECT_EQ(Messages().back(), "読み検索の結果、該当はありませんでした。");
}

TEST_F(WindowTest, SearchMenuOffersTheItemsOfTheVisiblePage) {
    Open();
    struct Case {
        int page;
        bool find1, find2, find3, find4;
    };
    for (const Case& c : {Case{0, true, false, false, false}, Case{1, false, false, false, false},
                          Case{2, false, true, true, false}, Case{3, false, false, false, true}}) {
        window->PageControl1->setCurrentIndex(c.page);
        window->UpdateFindMenu();
        EXPECT_EQ(window->M_Find1->isEnabled(), c.find1) << c.page;
        EXPECT_EQ(window->M_Find2->isEnabled(), c.find2) << c.page;
        EXPECT_EQ(window->M_Find3->isEnabled(), c.find3) << c.page;
        EXPECT_EQ(window->M_Find4->isEnabled(), c.find4) << c.page;
    }
}

TEST_F(WindowTest, WholeAddressSearchFindsTheCodeOrSaysThereIsNone) {
    Open();
    window->PageControl1->setCurrentIndex(3);
    window->btnFind3->click();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "検索内容を指定してください。");
    window->edAddress->setText(app::U("東京都千代田区丸の内１－１"));
    window->btnFind3->click();
    ASSERT_GE(window->Count(), 1);
    EXPECT_EQ(window->GR1->Rows()[0].code, "100-0005");
    window->edAddress->setText(app::U("大阪府大阪市北区梅田"));
    window->btnFind3->click();
    EXPECT_EQ(window->Count(), 0);
    EXPECT_EQ(Messages().back(), "検索の結果、該当はありませんでした。");
}

TEST_F(WindowTest, CountPanelShowsTheCount) {
    Open();
    TypePostal("100");
    window->UpdateCountPanel();
    EXPECT_EQ(window->pnKensu->text(), app::U("5 件"));
    EXPECT_EQ(window->Timer1->interval(), 500);
    EXPECT_TRUE(window->Timer1->isActive());
}

TEST_F(WindowTest, CaptionMenusAndCommandsOfLaterWindowsAreThereButDisabled) {
    Open();
    EXPECT_EQ(window->windowTitle(), app::U("Zelmora！ - Ver.1.04B for Windows"));
    EXPECT_EQ(window->M_CreateData->text(), app::U("辞書データの生成(&C)"));
    for (QAction* later : {window->M_Option1})
        EXPECT_FALSE(later->isEnabled()) << later->objectName().toStdString();
    for (QWidget* later : {static_cast<QWidget*>(window->tbCOpt)})
        EXPECT_FALSE(later->isEnabled()) << later->objectName().toStdString();
    for (QAction* there : {window->M_CreateData, window->M_DoMacroC, window->M_Help1,
                           window->M_Help2, window->M_About})
        EXPECT_TRUE(there->isEnabled()) << there->objectName().toStdString();
    EXPECT_TRUE(window->tbDCreate->isEnabled());
    EXPECT_TRUE(window->tbMacroC->isEnabled());
    EXPECT_TRUE(window->tbCopy->isEnabled());
    EXPECT_EQ(window->tbCopy->toolTip(), app::U("選択中の行をクリップボードにコピーします。"));
}

TEST_F(WindowTest, RegistryPathIsWrittenAtStartAndTheCommandChannelRemovedAtTheEnd) {
    Open();
    settings::TReg reg(dir.File("registry"));
    // written once the window has been drawn
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !reg.ReadText(text::J("Zelmora！"), "Path", "Exe").empty(); }));
    EXPECT_EQ(reg.ReadText(text::J("Zelmora！"), "Path", "Exe"),
              text::Utf8ToSjis(QCoreApplication::applicationFilePath().toStdString()));
    ASSERT_TRUE(reg.WriteText(text::J("Zelmora！"), "Ctrl", "Cmd", "1"));
    window.reset();
    EXPECT_EQ(reg.ReadText(text::J("Zelmora！"), "Ctrl", "Cmd"), "");
    EXPECT_FALSE(reg.ReadText(text::J("Zelmora！"), "Path", "Exe").empty());
}

}  // namespace zelmora::test

namespace zelmora::test {

TEST_F(WindowTest, EnterMovesToTheNextFieldAndDownArrowInTheComboToTheGrid) {
    Open();
    window->PageControl1->setCurrentIndex(2);
    window->edCho->setFocus();
    QTest::keyClick(window->edCho, Qt::Key_Return);
    EXPECT_TRUE(window->edJName->hasFocus());
    window->edCho->setText(app::U("丸の内"));
    window->btnFind1->click();
    window->cmbKen->setFocus();
    QTest::keyClick(window->cmbKen, Qt::Key_Down);
    EXPECT_TRUE(window->GR1->hasFocus());
    EXPECT_EQ(window->cmbKen->currentIndex(), 0);  // the key did not change the choice
}

}  // namespace zelmora::test
