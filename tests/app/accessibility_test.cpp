// What keyboard and screen-reader users rely on: Tab leaves the result grid, every field
// and cell has a name, and the accessible action of a control does what a click does.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>

#include "app/controls/enter_controls.h"
#include "app/controls/result_grid.h"
#include "app/links/auto_search.h"
#include "app/qt_services/clipboard_watcher.h"
#include "app/qt_services/platform_services.h"
#include "app/windows/auto_search_panel.h"
#include "platform/clipboard_watcher.h"
#include "window_fixture.h"

namespace zelmora::test {

namespace {

class AccessibilityTest : public WatchedClipboardTest {
  protected:
    static QString Name(QObject* object) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
        return face ? face->text(QAccessible::Name) : QString();
    }
    // Runs an action as a screen reader does; the click behind it may come a little later.
    static void Act(QWidget* control, const QString& action) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face->actionInterface(), nullptr);
        ASSERT_TRUE(face->actionInterface()->actionNames().contains(action))
            << action.toStdString() << " of " << control->objectName().toStdString();
        face->actionInterface()->doAction(action);
    }
    app::TAutoSearchPanel& Panel() { return *Window<app::TAutoSearchPanel>("ppHenkan"); }
};

}  // namespace

TEST_F(WindowTest, TabAndShiftTabLeaveTheResultGridAndArrowsStayInside) {
    Open();
    TypePostal("100");
    auto* pages = Window<QTabWidget>("PageControl1");
    auto* GR1 = Window<app::TResultGrid>("GR1");
    for (int page = 0; page < 4; ++page) {
        pages->setCurrentIndex(page);
        for (auto modifier : {Qt::NoModifier, Qt::ShiftModifier}) {
            GR1->setFocus();
            ASSERT_TRUE(GR1->hasFocus()) << page;
            QTest::keyClick(GR1, modifier == Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab,
                            modifier);
            EXPECT_FALSE(GR1->hasFocus()) << "page " << page << " shift " << (modifier != 0);
        }
    }
    pages->setCurrentIndex(0);
    GR1->FocusFirstRow();
    QTest::keyClick(GR1, Qt::Key_Down);
    EXPECT_TRUE(GR1->hasFocus());
    EXPECT_EQ(GR1->currentIndex().row(), 1);
    QTest::keyClick(GR1, Qt::Key_Right);
    EXPECT_TRUE(GR1->hasFocus());
    QTest::keyClick(GR1, Qt::Key_Tab, Qt::ControlModifier);  // the next page
    EXPECT_EQ(pages->currentIndex(), 1);
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages from whatever control a page focuses first
// (a combo box and a list would otherwise take them as keys of their own).
TEST_F(WindowTest, CtrlTabTurnsThePagesFromEveryPage) {
    Open();
    auto* pages = Window<QTabWidget>("PageControl1");
    for (int page = 0; page < 4; ++page)
        for (auto [key, step] : {std::pair{Qt::Key_Tab, 1}, {Qt::Key_Backtab, 3}}) {
            pages->setCurrentIndex(page);
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr) << page;
            Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
            if (key == Qt::Key_Backtab) modifiers |= Qt::ShiftModifier;
            QTest::keyClick(focused, key, modifiers);
            EXPECT_EQ(pages->currentIndex(), (page + step) % 4)
                << "page " << page << " from " << focused->objectName().toStdString()
                << (key == Qt::Key_Backtab ? " with shift" : "");
        }
}

// Arrows walk through the prefectures (each listing its cities); Enter moves on to the
// cities, and a click does so at once.
TEST_F(WindowTest, ArrowKeysStayInThePrefectureListAndEnterMovesOn) {
    Open();
    Window<QTabWidget>("PageControl1")->setCurrentIndex(1);
    auto* lstKen = Window<app::TChoiceList>("lstKen");
    auto* lstCity = Window<app::TChoiceList>("lstCity");
    ASSERT_TRUE(lstKen->hasFocus());
    QTest::keyClick(lstKen, Qt::Key_Down);
    EXPECT_TRUE(lstKen->hasFocus());
    EXPECT_EQ(lstCity->count(), 1);  // 北海道's city
    QTest::keyClick(lstKen, Qt::Key_Down);
    EXPECT_TRUE(lstKen->hasFocus());
    EXPECT_TRUE(lstKen->item(1)->isSelected());
    EXPECT_EQ(lstCity->item(0)->text(), app::U("千代田区‥ﾁﾖﾀﾞｸ"));
    QTest::keyClick(lstKen, Qt::Key_Return);
    EXPECT_TRUE(lstCity->hasFocus());
    EXPECT_TRUE(lstKen->item(1)->isSelected());
    ClickItem(lstKen, 0);
    EXPECT_TRUE(lstCity->hasFocus());
}

TEST_F(AccessibilityTest, EveryFieldListAndResultCellHasAName) {
    Open();
    struct Case {
        const char* control;
        const char* name;
    };
    for (const Case& c :
         {Case{"txtYubin", "郵便番号"}, Case{"edCity", "市区町村名"}, Case{"edCho", "町域"},
          Case{"edJName", "事業所名"}, Case{"edAddress", "住所"}, Case{"lstKen", "都道府県"},
          Case{"lstCity", "市区町村"}})
        EXPECT_EQ(Name(Window<QWidget>(c.control)).toStdString(), c.name) << c.control;
    for (QLineEdit* field : window->findChildren<QLineEdit*>())
        EXPECT_FALSE(Name(field).isEmpty()) << field->objectName().toStdString();

    TypePostal("1000001");  // a general row, then a business one
    auto* table =
        QAccessible::queryAccessibleInterface(Window<app::TResultGrid>("GR1"))->tableInterface();
    ASSERT_NE(table, nullptr);
    const char* expected[2][app::kColumnCount] = {
        {"100-0001", "東京都", "千代田区‥ﾁﾖﾀﾞｸ", "千代田‥ﾁﾖﾀﾞ", ""},
        {"100-0001", "東京都", "千代田区", "千代田１－２", "千代田商事‥ﾁﾖﾀﾞｼﾖｳｼﾞ"}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < app::kColumnCount; ++column) {
            QAccessibleInterface* cell = table->cellAt(row, column);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), expected[row][column])
                << row << "," << column;
        }
}

TEST_F(AccessibilityTest, TheSwitchAndTheKindsAreWorkedByTheirActionsAsByClicks) {
    Open();
    auto* tbMacroC = Window<QToolButton>("tbMacroC");
    const QString pressed = QAccessibleActionInterface::pressAction();
    const QString toggled = QAccessibleActionInterface::toggleAction();
    // Toggle, what Qt offers a checkable button, opens the panel as a click does.
    for (const QString& action : {toggled, pressed}) {
        Act(tbMacroC, action);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().isVisible(); }, 2000))
            << action.toStdString();
        Control<QPushButton>(&Panel(), "btnCancel")->click();
        EXPECT_FALSE(tbMacroC->isChecked());
    }
    Act(tbMacroC, pressed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().isVisible(); }, 2000));
    // A screen reader finds each kind by its own caption, not by the title of their box.
    for (auto [radio, caption] : {std::pair{"rbCodeToAddress", "郵便番号 → 住所"},
                                  {"rbAddressToCode", "住所 → 郵便番号"},
                                  {"rbLineMacro", "行マクロ実行(ｸﾘｯﾌﾟﾎﾞｰﾄﾞ→ｸﾘｯﾌﾟﾎﾞｰﾄﾞ)"}})
        EXPECT_EQ(Name(Control<QRadioButton>(&Panel(), radio)).toStdString(), caption) << radio;
    auto* kind = Control<QRadioButton>(&Panel(), "rbAddressToCode");
    Act(kind, toggled);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Panel().Kind() == 1; }, 2000));
    EXPECT_TRUE(kind->isChecked());
    dialogs.messages.clear();
    Act(Control<QPushButton>(&Panel(), "btnOK"), pressed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Panel().isVisible(); }, 2000));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(tbMacroC->isChecked());
    EXPECT_TRUE(watched.Enabled());
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(tbMacroC);
    EXPECT_TRUE(face->state().checked);
    EXPECT_EQ(face->text(QAccessible::Name).toStdString(), "自動検索");
}

}  // namespace zelmora::test
