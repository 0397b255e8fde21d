// The list page, the fuzzy name search page and the whole-address page.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

#include "text/encoding.h"
#include "window_fixture.h"

namespace zelmora::test {

// Showing the list page moves the focus to lstKen but leaves lstCity empty and keeps the five rows
// from the postal search. Choosing a prefecture fills lstCity and empties the grid. Choosing a
// city fills the grid with that city's entries.
TEST_F(WindowTest, ListPageListsPrefecturesCitiesAndTheCitysEntries) {
    Open();
    // Typing "100" first leaves five rows in the grid. So the later counts of zero show that a
    // prefecture choice cleared the grid, not that it was empty from the start.
    TypePostal("100");
    Window<QTabWidget>("PageControl1")->setCurrentIndex(1);
    // Showing the page (the list takes the focus) lists nothing and keeps the grid.
    auto* lstKen = Window<app::TChoiceList>("lstKen");
    EXPECT_TRUE(lstKen->hasFocus());
    auto* lstCity = Window<app::TChoiceList>("lstCity");
    EXPECT_EQ(lstCity->count(), 0);
    EXPECT_EQ(window->Count(), 5);
    // lstKen is not narrowed to the typed code: it holds 北海道 at index 0 and, at index 1, the
    // prefecture whose city is 千代田区, as the Down step below shows.
    ASSERT_EQ(lstKen->count(), 2);
    EXPECT_EQ(lstKen->item(0)->text(), app::U("北海道"));
    ClickItem(lstKen, 0);
    ASSERT_EQ(lstCity->count(), 1);
    // A city item joins the kanji name and the half-width kana reading with ‥, the same form the
    // town column takes below.
    EXPECT_EQ(lstCity->item(0)->text(), app::U("札幌市中央区‥ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ"));
    // The city list has the focus but no city is chosen, so nothing is listed yet.
    EXPECT_TRUE(lstCity->hasFocus());
    EXPECT_TRUE(lstCity->selectedItems().isEmpty());
    EXPECT_EQ(window->Count(), 0);
    ClickItem(lstCity, 0);
    EXPECT_TRUE(lstCity->item(0)->isSelected());
    ASSERT_EQ(window->Count(), 3);  // two general entries, then the business one
    // Clicking the chosen city again lists it again.
    Window<app::TResultGrid>("GR1")->ClearResults();
    ClickItem(lstCity, 0);
    ASSERT_EQ(window->Count(), 3);
    // Row 1 is the second general entry, by the order general, general, business noted above.
    const auto& row = Window<app::TResultGrid>("GR1")->Rows()[1];
    EXPECT_EQ(row.code, "060-0042");
    EXPECT_EQ(Utf8(row.prefecture), "北海道");
    EXPECT_EQ(Utf8(row.city), "札幌市中央区");
    EXPECT_EQ(Utf8(row.town), "大通西（１～１９丁目）‥ｵｵﾄﾞｵﾘﾆｼ(1-19ﾁｮｳﾒ)");
    EXPECT_EQ(row.key, "0000002");
    // Down in the prefecture list chooses the next one: its cities, an empty grid.
    lstKen->setFocus();
    // The key goes straight to lstKen, so a change of selection alone, with no click, must refill
    // lstCity and clear the grid.
    QTest::keyClick(lstKen, Qt::Key_Down);
    EXPECT_TRUE(lstKen->item(1)->isSelected());
    ASSERT_EQ(lstCity->count(), 1);
    EXPECT_EQ(lstCity->item(0)->text(), app::U("千代田区‥ﾁﾖﾀﾞｸ"));
    EXPECT_EQ(window->Count(), 0);
}

// The pages are visited out of order and end at page 0, so each check follows a switch away from
// some other page. The focused widget is taken application-wide and compared by object name.
TEST_F(WindowTest, EachPageGivesItsFirstFieldTheFocus) {
    Open();
    struct Case {
        int page;
        const char* focused;
    };
    for (const Case& c :
         {Case{3, "edAddress"}, Case{1, "lstKen"}, Case{2, "cmbKen"}, Case{0, "txtYubin"}}) {
        Window<QTabWidget>("PageControl1")->setCurrentIndex(c.page);
        // The null check comes first, so a page that leaves nothing focused fails with its index
        // instead of crashing on the dereference below.
        ASSERT_NE(QApplication::focusWidget(), nullptr) << c.page;
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.focused) << c.page;
    }
}

// A text of only two spaces is treated as nothing to search: exactly one message is shown, and it
// asks for search content.
TEST_F(WindowTest, NameSearchNeedsSomethingToSearch) {
    Open();
    Window<QTabWidget>("PageControl1")->setCurrentIndex(2);
    Window<app::TRetEdit>("edCho")->setText("  ");
    window->SearchNames(true);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "検索内容を指定してください。");
}

// cmbKen has three items, with the all-prefectures entry at index 0, so index 2 is the prefecture
// of 千代田区. cmbCity then gets one item ahead of its cities, and choosing the real city at index 1
// disables edCity and its label.
TEST_F(WindowTest, ChoosingAPrefectureFillsItsCitiesAndACityDisablesTheCityField) {
    Open();
    Window<QTabWidget>("PageControl1")->setCurrentIndex(2);
    auto* cmbKen = Window<app::TRetComboBox>("cmbKen");
    ASSERT_EQ(cmbKen->count(), 3);
    EXPECT_EQ(cmbKen->itemText(0), app::U("(全都道府県)"));
    cmbKen->setCurrentIndex(2);
    // ChooseCmbKen is called directly after the index is set; it is the step that fills cmbCity.
    window->ChooseCmbKen();
    auto* cmbCity = Window<app::TRetComboBox>("cmbCity");
    ASSERT_EQ(cmbCity->count(), 2);
    EXPECT_EQ(cmbCity->itemText(1), app::U("千代田区"));
    auto* edCity = Window<app::TRetEdit>("edCity");
    EXPECT_TRUE(edCity->isEnabled());
    cmbCity->setCurrentIndex(1);
    window->ChooseCmbCity();
    EXPECT_FALSE(edCity->isEnabled());
    EXPECT_FALSE(Window<QLabel>("lbCity")->isEnabled());
    edCity->setText(app::U("札幌"));  // ignored while a city is chosen
    Window<app::TRetEdit>("edCho")->setText(app::U("丸の内"));
    // The search for 丸の内 finds only 100-0005 although edCity holds 札幌, so the city chosen in the
    // combo decides the city and the disabled field's text does not.
    window->SearchNames(true);
    ASSERT_EQ(window->Count(), 1);
    EXPECT_EQ(Window<app::TResultGrid>("GR1")->Rows()[0].code, "100-0005");
}

// M_Find2 searches the readings: the hiragana まるのうち finds the same 100-0005 that 丸の内 finds by
// kanji.
TEST_F(WindowTest, TheSearchMenuItemsRunTheReadingSearch) {
    Open();
    Window<QTabWidget>("PageControl1")->setCurrentIndex(2);
    Window<app::TRetEdit>("edCho")->setText(app::U("まるのうち"));
    Window<QAction>("M_Find2")->trigger();  // 住所 - 漢字検索 searches the readings too
    ASSERT_EQ(window->Count(), 1);
    EXPECT_EQ(Window<app::TResultGrid>("GR1")->Rows()[0].code, "100-0005");
    Window<app::TRetEdit>("edCho")->setText(app::U("存在しない町"));
    // A town found by neither search gives zero rows, and each button reports the miss with its
    // own message.
    Window<QPushButton>("btnFind1")->click();
    EXPECT_EQ(window->Count(), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "漢字検索の結果、該当はありませんでした。");
    Window<QPushButton>("btnFind2")->click();
    // Messages accumulate across calls, so the reading search's message is read with back() after
    // the kanji one.
    EXPECT_EQ(Messages().back(), "読み検索の結果、該当はありませんでした。");
}

// Each page enables its own find actions: M_Find1 only on page 0, M_Find2 and M_Find3 on page 2,
// M_Find4 on page 3, and none on the list page.
TEST_F(WindowTest, SearchMenuOffersTheItemsOfTheVisiblePage) {
    Open();
    struct Case {
        int page;
        bool find1, find2, find3, find4;
    };
    for (const Case& c : {Case{0, true, false, false, false}, Case{1, false, false, false, false},
                          Case{2, false, true, true, false}, Case{3, false, false, false, true}}) {
        Window<QTabWidget>("PageControl1")->setCurrentIndex(c.page);
        // UpdateFindMenu is called after every switch, so the check does not depend on when the
        // menu would otherwise refresh.
        window->UpdateFindMenu();
        EXPECT_EQ(Window<QAction>("M_Find1")->isEnabled(), c.find1) << c.page;
        EXPECT_EQ(Window<QAction>("M_Find2")->isEnabled(), c.find2) << c.page;
        EXPECT_EQ(Window<QAction>("M_Find3")->isEnabled(), c.find3) << c.page;
        EXPECT_EQ(Window<QAction>("M_Find4")->isEnabled(), c.find4) << c.page;
    }
}

// An empty edAddress gives the nothing-to-search message. A full address with its block number
// puts 100-0005 in the first row, and ASSERT_GE allows further rows. An address not in the data
// gives zero rows and the general no-hit message.
TEST_F(WindowTest, WholeAddressSearchFindsTheCodeOrSaysThereIsNone) {
    Open();
    Window<QTabWidget>("PageControl1")->setCurrentIndex(3);
    auto* btnFind3 = Window<QPushButton>("btnFind3");
    btnFind3->click();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "検索内容を指定してください。");
    Window<app::TRetEdit>("edAddress")->setText(app::U("東京都千代田区丸の内１－１"));
    btnFind3->click();
    ASSERT_GE(window->Count(), 1);
    EXPECT_EQ(Window<app::TResultGrid>("GR1")->Rows()[0].code, "100-0005");
    Window<app::TRetEdit>("edAddress")->setText(app::U("大阪府大阪市北区梅田"));
    btnFind3->click();
    EXPECT_EQ(window->Count(), 0);
    EXPECT_EQ(Messages().back(), "検索の結果、該当はありませんでした。");
}

TEST_F(WindowTest, CountPanelShowsTheCount) {
    Open();
    TypePostal("100");
    window->UpdateCountPanel();
    // The count is the row count followed by " 件": 5 here, the same five rows the list page test
    // starts with.
    EXPECT_EQ(Window<QLabel>("pnKensu")->text(), app::U("5 件"));
    EXPECT_EQ(Window<QTimer>("Timer1")->interval(), 500);
    // Timer1 is expected running at 500 ms once the window is open.
    EXPECT_TRUE(Window<QTimer>("Timer1")->isActive());
}

TEST_F(WindowTest, CaptionMenusAndCommandsAreThere) {
    Open();
    // The version is the project's, the one the package and the about box show.
    EXPECT_EQ(window->windowTitle(),
              app::U("Zelmora！ - Ver." ZELMORA_PROJECT_VERSION " for Linux"));
    EXPECT_EQ(Window<QAction>("M_CreateData")->text(), app::U("辞書データの生成(&C)"));
    // Each action is checked on its own, and its name is streamed, so a failure names the one that
    // is disabled.
    for (QAction* there : {Window<QAction>("M_CreateData"), Window<QAction>("M_DoMacroC"),
                           Window<QAction>("M_Option1"), Window<QAction>("M_Help1"),
                           Window<QAction>("M_Help2"), Window<QAction>("M_About")})
        EXPECT_TRUE(there->isEnabled()) << there->objectName().toStdString();
    EXPECT_TRUE(Window<QToolButton>("tbDCreate")->isEnabled());
    EXPECT_TRUE(Window<QToolButton>("tbMacroC")->isEnabled());
    EXPECT_TRUE(Window<QToolButton>("tbCopy")->isEnabled());
    EXPECT_TRUE(Window<QToolButton>("tbCOpt")->isEnabled());
    EXPECT_EQ(Window<QToolButton>("tbCOpt")->toolTip(),
              app::U("住所のコピー方法、その他の設定です。"));
    EXPECT_EQ(Window<QToolButton>("tbCopy")->toolTip(),
              app::U("選択中の行をクリップボードにコピーします。"));
}

TEST_F(WindowTest, RegistryPathIsWrittenAtStartAndTheCommandChannelRemovedAtTheEnd) {
    Open();
    // TReg reads the registry file kept in the fixture's directory, the same one the window writes
    // to.
    settings::TReg reg(dir.File("registry"));
    // written once the window has been drawn
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !reg.ReadText(text::J("Zelmora！"), "Path", "Exe").empty(); }));
    // The stored path is the application path converted by text::Utf8ToSjis, not the raw UTF-8
    // text.
    EXPECT_EQ(reg.ReadText(text::J("Zelmora！"), "Path", "Exe"),
              text::Utf8ToSjis(QCoreApplication::applicationFilePath().toStdString()));
    // Writing Ctrl/Cmd by hand before destroying the window means an empty read afterwards can
    // only come from the window's teardown.
    ASSERT_TRUE(reg.WriteText(text::J("Zelmora！"), "Ctrl", "Cmd", "1"));
    // Destroying the window must remove Ctrl/Cmd yet keep Path/Exe, as the two reads after it
    // check.
    window.reset();
    EXPECT_EQ(reg.ReadText(text::J("Zelmora！"), "Ctrl", "Cmd"), "");
    EXPECT_FALSE(reg.ReadText(text::J("Zelmora！"), "Path", "Exe").empty());
}

}  // namespace zelmora::test

namespace zelmora::test {

// Return in edCho moves the focus to edJName. After a search has filled the grid, Down in cmbKen
// moves the focus to GR1 and leaves the prefecture choice at index 0.
TEST_F(WindowTest, EnterMovesToTheNextFieldAndDownArrowInTheComboToTheGrid) {
    Open();
    Window<QTabWidget>("PageControl1")->setCurrentIndex(2);
    auto* edCho = Window<app::TRetEdit>("edCho");
    edCho->setFocus();
    QTest::keyClick(edCho, Qt::Key_Return);
    EXPECT_TRUE(Window<app::TRetEdit>("edJName")->hasFocus());
    edCho->setText(app::U("丸の内"));
    // The search fills the grid before Down is pressed in cmbKen.
    Window<QPushButton>("btnFind1")->click();
    auto* cmbKen = Window<app::TRetComboBox>("cmbKen");
    cmbKen->setFocus();
    QTest::keyClick(cmbKen, Qt::Key_Down);
    EXPECT_TRUE(Window<app::TResultGrid>("GR1")->hasFocus());
    EXPECT_EQ(cmbKen->currentIndex(),
              0);  // the key did not change the choice
}

// With 東京都 chosen, cmbCity starts at index 0. Down moves it to index 1, 千代田区, with the same effect
// as ChooseCmbCity: edCity is disabled and the focus jumps to edCho.
TEST_F(WindowTest, DownArrowInTheCityComboChoosesTheNextCity) {
    Open();
    Window<QTabWidget>("PageControl1")->setCurrentIndex(2);
    Window<app::TRetComboBox>("cmbKen")->setCurrentIndex(2);  // 東京都
    window->ChooseCmbKen();
    auto* cmbCity = Window<app::TRetComboBox>("cmbCity");
    cmbCity->setFocus();
    QTest::keyClick(cmbCity, Qt::Key_Down);
    EXPECT_EQ(cmbCity->currentIndex(), 1);
    // a city is chosen: its field is off and the town field has the focus
    EXPECT_FALSE(Window<app::TRetEdit>("edCity")->isEnabled());
    auto* edCho = Window<app::TRetEdit>("edCho");
    EXPECT_TRUE(edCho->hasFocus());
    // only the postal-code field and the prefecture combo leave for the grid
    QTest::keyClick(edCho, Qt::Key_Down);
    EXPECT_TRUE(edCho->hasFocus());
}

TEST_F(WindowTest, EnterTwiceAfterAnAddressSearchesItAndTheButtonShowsItHasTheFocus) {
    Open();
    Window<QTabWidget>("PageControl1")->setCurrentIndex(3);
    auto* edAddress = Window<app::TRetEdit>("edAddress");
    ASSERT_TRUE(edAddress->hasFocus());
    // insert goes through the edit as typing would, unlike setText used elsewhere.
    edAddress->insert(app::U("東京都千代田区丸の内１－１"));  // as typed
    QTest::keyClick(edAddress, Qt::Key_Return);
    auto* btnFind3 = Window<QPushButton>("btnFind3");
    ASSERT_TRUE(btnFind3->hasFocus());
    // The focus shows: the button looks different once the focus has gone back.
    QImage focused = btnFind3->grab().toImage();
    edAddress->setFocus();
    EXPECT_NE(btnFind3->grab().toImage(), focused);
    // The first Return moves the focus to btnFind3, and the second, sent to the button, runs the
    // search.
    QTest::keyClick(edAddress, Qt::Key_Return);
    QTest::keyClick(btnFind3, Qt::Key_Return);
    ASSERT_GE(window->Count(), 1);
    EXPECT_EQ(Window<app::TResultGrid>("GR1")->Rows()[0].code, "100-0005");
    // the same on the name page: Enter from the last field presses 漢字検索
    Window<QTabWidget>("PageControl1")->setCurrentIndex(2);
    auto* edJName = Window<app::TRetEdit>("edJName");
    edJName->setText(app::U("宮内庁"));
    edJName->setFocus();
    QTest::keyClick(edJName, Qt::Key_Return);
    ASSERT_TRUE(Window<QPushButton>("btnFind1")->hasFocus());
    // Key_Enter is the keypad key, distinct from Key_Return used above, so both keys press a
    // focused button.
    QTest::keyClick(Window<QPushButton>("btnFind1"), Qt::Key_Enter);
    ASSERT_EQ(window->Count(), 1);
    EXPECT_EQ(Window<app::TResultGrid>("GR1")->Rows()[0].code, "100-8111");
}

// The grid and lstCity are filled first. The check then requires that on every page the grid has
// no horizontal scroll range, so no column is cut off, and that lstCity's viewport is at least as
// wide as its widest item.
TEST_F(WindowTest, AtTheDefaultSizeNothingIsCutOffAndTheListsWidenWithTheWindow) {
    Open();
    TypePostal("060");
    auto* PageControl1 = Window<QTabWidget>("PageControl1");
    PageControl1->setCurrentIndex(1);
    ClickItem(Window<app::TChoiceList>("lstKen"), 0);
    auto* lstCity = Window<app::TChoiceList>("lstCity");
    ClickItem(lstCity, 0);
    // processEvents lets pending layout and resize events run before any width is read.
    QApplication::processEvents();
    auto check = [&](const char* size) {
        for (int page = 0; page < 4; ++page) {
            PageControl1->setCurrentIndex(page);
            QApplication::processEvents();
            // the grid's columns fit: 事業者名 is not cut off
            EXPECT_EQ(Window<app::TResultGrid>("GR1")->horizontalScrollBar()->maximum(), 0)
                << size << page;
        }
        PageControl1->setCurrentIndex(1);
        QApplication::processEvents();
        EXPECT_GE(lstCity->viewport()->width(), lstCity->sizeHintForColumn(0)) << size;
    };
    check("default");
    // The widths are taken after the default-size check so they can be compared after the resize.
    int listWidth = lstCity->width(),
        townWidth = Window<app::TResultGrid>("GR1")->columnWidth(app::kColName);
    window->resize(1600, 1000);
    QApplication::processEvents();
    check("1600x1000");
    EXPECT_GT(lstCity->width(), listWidth);
    // Growing the window must widen both lstCity and the grid's kColName column, not only keep
    // them from shrinking.
    EXPECT_GT(Window<app::TResultGrid>("GR1")->columnWidth(app::kColName), townWidth);
}

TEST_F(WindowTest, EveryControlMenuAndCommandIsFoundByItsName) {
    Open();
    // findChild<QObject*> searches recursively and matches actions, menus and the timer as well as
    // widgets.
    for (const char* name :
         {"ToolBar1",    "tbDCreate",   "tbExit",       "pnlCopy",      "tbCopy",    "tbCOpt",
          "cbFIppan",    "cbFJigyosho", "tbMacroC",     "tbMacro",      "pnKensu",   "PageControl1",
          "Page1",       "Page2",       "Page3",        "Page4",        "txtYubin",  "tbReFind",
          "lstKen",      "lstCity",     "tbListReFind", "Splitter1",    "cmbKen",    "cmbCity",
          "lbCity",      "edCity",      "edCho",        "edJName",      "btnFind1",  "btnFind2",
          "edAddress",   "btnFind3",    "GR1",          "mnuFile",      "mnuEdit",   "mnuFind",
          "mnuAuto",     "mnuOption",   "mnuHelp",      "M_CreateData", "M_Exit",    "M_Copy",
          "M_CopyField", "M_Cut",       "M_Paste",      "M_Find1",      "M_Find2",   "M_Find3",
          "M_Find4",     "M_DoMacroC",  "M_DoMacro",    "M_MacroEdit",  "M_Option1", "M_Help1",
          "M_Help2",     "M_About",     "ppmCopy",      "M_Copy0",      "M_Copy8",   "Timer1"})
        EXPECT_NE(window->findChild<QObject*>(name), nullptr) << name;
}

}  // namespace zelmora::test

namespace zelmora::test {

// Kanji need more than a font's bare height: list rows and the grid's rows get 3 pixels
// above and below their text (rows of 13 pixels cut the kanji's tops).
TEST_F(WindowTest, ListAndGridRowsHaveRoomForKanji) {
    Open();
    TypePostal("100");
    auto* GR1 = Window<app::TResultGrid>("GR1");
    ASSERT_GT(window->Count(), 0);
    EXPECT_GE(GR1->rowHeight(0), GR1->fontMetrics().height() + 6);
    // kDefaultRowHeight is a floor too, so the row must reach whichever of the two bounds is
    // larger.
    EXPECT_GE(GR1->rowHeight(0), app::kDefaultRowHeight);
    Window<QTabWidget>("PageControl1")->setCurrentIndex(1);
    auto* lstKen = Window<app::TChoiceList>("lstKen");
    ClickItem(lstKen, 0);
    // lstKen is cast so the braced list has a single element type, QListWidget*, that the
    // range-for can deduce.
    for (QListWidget* list : {static_cast<QListWidget*>(lstKen), Window<QListWidget>("lstCity")}) {
        ASSERT_GT(list->count(), 0) << list->objectName().toStdString();
        // visualItemRect gives the height the first item is actually drawn with, not a hint.
        EXPECT_GE(list->visualItemRect(list->item(0)).height(), list->fontMetrics().height() + 6)
            << list->objectName().toStdString();
    }
}

// At the window's smallest width every tool of the tool bar is in sight, the count too:
// nothing waits behind an extension arrow. A window too narrow for one row puts 自動検索,
// 一括変換 and the count on a second row; a wide one keeps one row.
TEST_F(WindowTest, TheToolBarShowsEveryToolAtTheSmallestWidth) {
    Open();
    auto* first = Window<QToolBar>("ToolBar1");
    auto* second = Window<QToolBar>("ToolBar2");
    struct Case {
        int width;
        bool oneRow;
    } cases[] = {{1, false}, {1400, true}, {640, false}};
    for (const Case& c : cases) {
        window->resize(c.width, 480);  // 1: as narrow as the window goes
        // The short wait lets the tool bars lay themselves out again before any position is read.
        QTest::qWait(50);
        // Two bars at the same y share one row.
        EXPECT_EQ(second->y() == first->y(), c.oneRow) << c.width;
        for (QToolBar* bar : {first, second}) {
            auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
            // The extension button is looked up by that object name; the check passes whether it
            // is absent or merely hidden.
            EXPECT_TRUE(!more || !more->isVisible()) << c.width;
        }
        for (const char* name : {"tbDCreate", "tbExit", "pnlCopy", "tbCopy", "tbCOpt", "cbFIppan",
                                 "cbFJigyosho", "tbMacroC", "tbMacro", "pnKensu"}) {
            auto* tool = window->findChild<QWidget*>(name);
            ASSERT_NE(tool, nullptr) << name;
            // Each tool's parent must be a tool bar, on either row.
            auto* bar = qobject_cast<QToolBar*>(tool->parentWidget());
            ASSERT_NE(bar, nullptr) << name;
            EXPECT_TRUE(tool->isVisible()) << name << " at " << c.width;
            // The tool's geometry is in its bar's coordinates, so it must lie wholly inside the
            // bar's own rect to count as in sight.
            EXPECT_TRUE(bar->rect().contains(tool->geometry())) << name << " at " << c.width;
            // A tool squeezed below its minimum size hint would be shown but clipped, so its width
            // is checked too.
            EXPECT_GE(tool->width(), tool->minimumSizeHint().width()) << name << " at " << c.width;
        }
    }
}

}  // namespace zelmora::test
