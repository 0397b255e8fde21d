// Copying the selected row: the pop-up menu's item states and the texts each mode copies.

#include <gtest/gtest.h>

#include "address/copy_text.h"
#include "text/encoding.h"
#include "window_fixture.h"

namespace zelmora::test {

namespace {

const char* const kLayoutIni =
    "[Copy]\r\nYHiphon=1\r\nCopyitem0=郵便番号\r\nCopyitem1=TABキー(Excel等で有効)\r\n"
    "Copyitem2=都道府県名\r\nCopyitem3=市町村名\r\nCopyitem4=町域\r\n";

// The items of ppmCopy in the order of their copy modes.
std::vector<bool> States(const app::TfrmZLMR& window) {
    std::vector<bool> states;
    for (const char* name : {"M_Copy0", "M_Copy1", "M_Copy2", "M_Copy3", "M_Copy6", "M_Copy4",
                             "M_Copy7", "M_Copy5", "M_Copy8"})
        states.push_back(Control<QAction>(&window, name)->isEnabled());
    return states;
}

}  // namespace

TEST_F(WindowTest, PopUpOffersReadingsForAGeneralRowAndNamesForABusinessRow) {
    Open();
    window->UpdateCopyMenu();
    EXPECT_EQ(States(*window), std::vector<bool>(9, false));  // no result yet
    TypePostal("1000001");  // the first row, a general one, is selected
    window->UpdateCopyMenu();
    //                                  all  〒    県    市    市読  町    町読  事    事読
    EXPECT_EQ(States(*window),
              (std::vector<bool>{true, true, true, true, true, true, true, false, false}));
    Window<app::TResultGrid>("GR1")->setCurrentIndex(
        Window<app::TResultGrid>("GR1")->Model()->index(1, 0));  // the business row
    window->UpdateCopyMenu();
    EXPECT_EQ(States(*window),
              (std::vector<bool>{true, true, true, true, false, true, false, true, true}));
}

TEST_F(WindowTest, LayoutCopyLeavesOutTheHyphenAndTheOmittedParts) {
    Open(true, kLayoutIni, "（*）\r\n");
    EXPECT_EQ(Utf8(window->CopySettings().layout), "〒 <TAB> 県 市 町");
    EXPECT_EQ(Window<QLabel>("pnlCopy")->text().toStdString(), "〒 <TAB> 県 市 町");
    TypePostal("1000001");
    SelectRow("100-0001");
    window->CopyToClipboard(address::kCopyLayout);
    EXPECT_EQ(Utf8(clipboard.GetText()), "1000001\t東京都千代田区千代田");
    window->CopyToClipboard(address::kCopyCode);  // the option is for the layout copy only
    EXPECT_EQ(clipboard.GetText(), "100-0001");
    Window<app::TPostalEdit>("txtYubin")->clear();
    TypePostal("0600042");
    SelectRow("060-0042");
    window->CopyToClipboard(address::kCopyLayout);
    EXPECT_EQ(Utf8(clipboard.GetText()), "0600042\t北海道札幌市中央区大通西");
    window->CopyToClipboard(address::kCopyTown);
    EXPECT_EQ(Utf8(clipboard.GetText()), "大通西");
    window->CopyToClipboard(address::kCopyTownReading);  // the omit list is not for readings
    EXPECT_EQ(Utf8(clipboard.GetText()), "ｵｵﾄﾞｵﾘﾆｼ(1-19ﾁｮｳﾒ)");
}

TEST_F(WindowTest, CtrlCInTheGridCopiesTheSelectedRowWithTheLayout) {
    Open(true, kLayoutIni);
    TypePostal("100");
    auto* txtYubin = Window<app::TPostalEdit>("txtYubin");
    QTest::keyClick(txtYubin,
                    Qt::Key_Down);  // into the grid, first row
    QTest::keyClick(Window<app::TResultGrid>("GR1"), Qt::Key_Down);
    ASSERT_TRUE(Window<app::TResultGrid>("GR1")->hasFocus());
    ASSERT_EQ(Window<app::TResultGrid>("GR1")->SelectedRow()->code, "100-0002");
    QTest::keyClick(Window<app::TResultGrid>("GR1"), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Utf8(clipboard.GetText()), "1000002\t東京都千代田区皇居外苑");
    // in a field it still copies the field's selection
    txtYubin->setFocus();
    txtYubin->selectAll();
    QTest::keyClick(txtYubin, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.GetText(), "100-");
}

TEST_F(WindowTest, EachModeCopiesItsItem) {
    Open();
    TypePostal("1000001");
    struct Case {
        int row, mode;
        const char* copied;
    };
    const Case cases[] = {
        {0, address::kCopyPrefecture, "東京都"},
        {0, address::kCopyCity, "千代田区"},
        {0, address::kCopyCityReading, "ﾁﾖﾀﾞｸ"},
        {0, address::kCopyTown, "千代田"},
        {0, address::kCopyTownReading, "ﾁﾖﾀﾞ"},
        {1, address::kCopyTown, "千代田１－２"},
        {1, address::kCopyName, "千代田商事"},
        {1, address::kCopyNameReading, "ﾁﾖﾀﾞｼﾖｳｼﾞ"},
        {1, address::kCopyCityReading, ""},
        {0, address::kCopyLayout, "100-0001\t東京都千代田区千代田"},  // a first start's layout
    };
    for (const auto& c : cases) {
        clipboard.SetText("old");
        Window<app::TResultGrid>("GR1")->setCurrentIndex(
            Window<app::TResultGrid>("GR1")->Model()->index(c.row, 0));
        window->CopyToClipboard(c.mode);
        EXPECT_EQ(Utf8(clipboard.GetText()), c.copied) << "row " << c.row << " mode " << c.mode;
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(WindowTest, TheReadingOfTheNotListedEntryIsNotCopied) {
    Open();
    TypePostal("0600000");
    SelectRow("060-0000");
    clipboard.SetText("old");
    window->CopyToClipboard(address::kCopyTownReading);
    EXPECT_EQ(clipboard.GetText(), "");
}

TEST_F(WindowTest, CopyingWithoutResultsAsksForARowAndEmptiesTheClipboard) {
    Open();
    clipboard.SetText("old");
    window->CopyToClipboard(address::kCopyCode);
    EXPECT_EQ(clipboard.GetText(), "");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "最初に、コピーする行を選んでください");
}

TEST_F(WindowTest, EditMenuActsOnTheFocusedInputField) {
    Open();
    Window<QTabWidget>("PageControl1")->setCurrentIndex(3);
    auto* edAddress = Window<app::TRetEdit>("edAddress");
    edAddress->setFocus();
    edAddress->setText(app::U("東京都千代田区"));
    edAddress->setSelection(0, 3);
    window->UpdateEditMenu();
    EXPECT_TRUE(Window<QAction>("M_CopyField")->isEnabled());
    window->EditCut();
    EXPECT_EQ(Utf8(clipboard.GetText()), "東京都");
    EXPECT_EQ(edAddress->text(), app::U("千代田区"));
    EXPECT_EQ(edAddress->cursorPosition(), 0);
    window->UpdateEditMenu();  // no selection now
    EXPECT_FALSE(Window<QAction>("M_CopyField")->isEnabled());
    EXPECT_FALSE(Window<QAction>("M_Cut")->isEnabled());
    EXPECT_TRUE(Window<QAction>("M_Paste")->isEnabled());
    edAddress->setCursorPosition(4);
    window->EditPaste();
    EXPECT_EQ(edAddress->text(), app::U("千代田区東京都"));
    EXPECT_EQ(edAddress->cursorPosition(), 7);
    Window<app::TResultGrid>("GR1")->setFocus();
    window->UpdateEditMenu();  // the grid is no input field
    EXPECT_FALSE(Window<QAction>("M_Paste")->isEnabled());
}

}  // namespace zelmora::test
