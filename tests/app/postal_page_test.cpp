// The postal-code field typed key by key, and the grid it fills.

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>

#include "app/qt_services/platform_services.h"
#include "window_fixture.h"

namespace zelmora::test {

namespace {

struct TypedCase {
    const char* keys;
    const char* shown;  // the field afterwards
    int rows;           // result rows afterwards
};

// ctest and failures show the keys (Backspace as \b), not the bytes of the case.
void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << "keys ";
    for (const char* key = c.keys; *key; ++key)
        *os << (*key == '\b' ? std::string("\\b") : std::string(1, *key));
}

class PostalTyping : public WindowTest, public ::testing::WithParamInterface<TypedCase> {};

}  // namespace

TEST_P(PostalTyping, FieldKeepsItsFormAndSearchesThePrefix) {
    Open();
    TypePostal(GetParam().keys);
    EXPECT_EQ(Window<app::TPostalEdit>("txtYubin")->text().toStdString(), GetParam().shown);
    EXPECT_EQ(window->Count(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PostalTyping,
    ::testing::Values(TypedCase{"1", "1  -", 0}, TypedCase{"12", "12 -", 0},
                      // 100: three general entries and two business ones
                      TypedCase{"100", "100-", 5}, TypedCase{"1000", "100-0", 4},
                      TypedCase{"1000001", "100-0001", 2}, TypedCase{"10000011", "100-0001", 2},
                      // letters and hyphens are dropped
                      TypedCase{"1a-0x0", "100-", 5},
                      // Backspace right after the hyphen does nothing
                      TypedCase{"100\b", "100-", 5},
                      // deleting the fourth digit searches the three again
                      TypedCase{"1008\b", "100-", 5}, TypedCase{"1008111", "100-8111", 1},
                      TypedCase{"060", "060-", 3}),
    // The keys as typed: "1008_Backspace", "1a_Hyphen0x0" ...
    [](const ::testing::TestParamInfo<TypedCase>& test) {
        std::string name = "Typed_";
        for (const char* key = test.param.keys; *key; ++key) {
            if (*key == '\b')
                name += "_Backspace";
            else if (*key == '-')
                name += "_Hyphen";
            else
                name += *key;
        }
        return name;
    });

TEST_F(WindowTest, DeletingEveryDigitClearsTheGridAndTheReSearchButton) {
    Open();
    TypePostal("100");
    EXPECT_TRUE(Window<QToolButton>("tbReFind")->isEnabled());
    auto* txtYubin = Window<app::TPostalEdit>("txtYubin");
    txtYubin->setCursorPosition(3);
    TypePostal("");
    for (int i = 0; i < 3; ++i) QTest::keyClick(txtYubin, Qt::Key_Backspace);
    EXPECT_EQ(txtYubin->text().toStdString(), "   -");
    EXPECT_FALSE(Window<QToolButton>("tbReFind")->isEnabled());
    EXPECT_EQ(window->Count(), 0);
    EXPECT_EQ(Window<app::TResultGrid>("GR1")->Model()->rowCount(), 1);  // one empty row stays
}

TEST_F(WindowTest, ADigitTypedInFrontOfTheHyphenIsDropped) {
    Open();
    TypePostal("1234");
    auto* txtYubin = Window<app::TPostalEdit>("txtYubin");
    txtYubin->setCursorPosition(3);
    QTest::keyClicks(txtYubin, "9");
    EXPECT_EQ(txtYubin->text().toStdString(), "123-4");
}

TEST_F(WindowTest, GeneralRowsComeFirstWithTheirReadingsJoined) {
    Open();
    TypePostal("1000001");
    const auto& rows = Window<app::TResultGrid>("GR1")->Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].key.substr(0, 1), "0");
    EXPECT_EQ(Utf8(rows[0].city), "千代田区‥ﾁﾖﾀﾞｸ");
    EXPECT_EQ(Utf8(rows[0].town), "千代田‥ﾁﾖﾀﾞ");
    EXPECT_EQ(rows[0].name, "");
    EXPECT_EQ(rows[1].key.substr(0, 1), "1");
    EXPECT_EQ(Utf8(rows[1].city), "千代田区");  // business rows have no city reading
    EXPECT_EQ(Utf8(rows[1].town), "千代田１－２");
    EXPECT_EQ(Utf8(rows[1].name), "千代田商事‥ﾁﾖﾀﾞｼﾖｳｼﾞ");
}

TEST_F(WindowTest, DownArrowMovesToTheFirstRow) {
    Open();
    TypePostal("100");
    QTest::keyClick(Window<app::TPostalEdit>("txtYubin"), Qt::Key_Down);
    auto* GR1 = Window<app::TResultGrid>("GR1");
    EXPECT_TRUE(GR1->hasFocus());
    ASSERT_NE(GR1->SelectedRow(), nullptr);
    EXPECT_EQ(GR1->SelectedRow()->code, "100-0001");
}

TEST_F(WindowTest, PasteTakesWholeCodesInTheirEverydayFormsAndNumbers) {
    Open();
    auto* txtYubin = Window<app::TPostalEdit>("txtYubin");
    struct Case {
        const char* before;  // the field's text; its caret at the end
        const char* clip;
        const char* after;
        bool beep;
    };
    const Case cases[] = {
        {"", "1000001", "100-0001", false},
        {"", "100-0001", "100-0001", false},  // what 郵便番号をコピー gives
        {"", "〒100-0001", "100-0001", false},
        {"", "１０００００１", "100-0001", false},
        {"", "100-0001\n", "100-0001", false},
        {"060-", "100-0001", "100-0001", false},  // a whole code replaces the field
        {"   -", "1000001", "100-0001", false},   // the cleared field is empty
        {"   -", "100", "100-", false},
        {"   -", "１２", "12 -", false},
        {"100-", "0001", "100-", true},    // 100-0001 is a code, but the result is no number
        {"   -", "123-45", "   -", true},  // not a whole code, not a number
        {"   -", "〒100-0001 東京都", "   -", true},
        {"   -", "abc", "   -", true},
        {"100-", "-1", "100-", true},
    };
    for (const Case& c : cases) {
        txtYubin->setText(c.before);
        txtYubin->setCursorPosition(static_cast<int>(txtYubin->text().size()));
        txtYubin->setFocus();
        clipboard.SetText(Sjis(c.clip));
        int beeps = app::BeepCount();
        window->EditPaste();
        EXPECT_EQ(txtYubin->text().toStdString(), c.after) << c.before << " + " << c.clip;
        EXPECT_EQ(app::BeepCount(), beeps + (c.beep ? 1 : 0)) << c.before << " + " << c.clip;
    }
    clipboard.SetText(Sjis("〒100-0001"));
    window->EditPaste();
    EXPECT_EQ(window->Count(), 2);  // and searched
    EXPECT_EQ(txtYubin->cursorPosition(), 8);
}

// An input method left on (after typing an address, say) must not compose in the field,
// and what it commits anyway is typed as keys: full-width digits are digits.
TEST_F(WindowTest, PostalFieldRefusesCompositionAndTakesCommittedDigits) {
    Open();
    auto* txtYubin = Window<app::TPostalEdit>("txtYubin");
    EXPECT_FALSE(txtYubin->inputMethodQuery(Qt::ImEnabled).toBool());
    struct Case {
        const char* before;
        const char* committed;
        const char* after;
        int rows;
    };
    const Case cases[] = {
        {"", "１０００００１", "100-0001", 2},
        {"123-", "４", "123-4", 0},
        {"100-", "0", "100-0", 4},
        {"100-", "ａ－０", "100-0", 4},
        {"100-0001", "２", "100-0001", 2},
    };
    for (const Case& c : cases) {
        txtYubin->setText(c.before);
        txtYubin->setCursorPosition(static_cast<int>(txtYubin->text().size()));
        QString shown = txtYubin->text();
        QInputMethodEvent preedit(app::U(c.committed), {});  // composing shows nothing
        QApplication::sendEvent(txtYubin, &preedit);
        EXPECT_EQ(txtYubin->text(), shown) << c.committed;
        QInputMethodEvent commit;
        commit.setCommitString(app::U(c.committed));
        QApplication::sendEvent(txtYubin, &commit);
        EXPECT_EQ(txtYubin->text().toStdString(), c.after) << c.committed;
        EXPECT_EQ(window->Count(), c.rows) << c.committed;
    }
    // A full-width digit from the keyboard counts as the digit too.
    txtYubin->setText("123-");
    txtYubin->setCursorPosition(4);
    QTest::sendKeyEvent(QTest::Click, txtYubin, Qt::Key_unknown, app::U("４"), Qt::NoModifier);
    EXPECT_EQ(txtYubin->text().toStdString(), "123-4");
}

TEST_F(WindowTest, PasteKeysInThePostalFieldGoThroughTheNumberCheck) {
    Open();
    auto* txtYubin = Window<app::TPostalEdit>("txtYubin");
    txtYubin->clear();
    txtYubin->setFocus();
    window->activateWindow();
    clipboard.SetText("abc");
    QTest::keyClick(txtYubin, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(txtYubin->text().toStdString(), "");
    clipboard.SetText("1008111");
    QTest::keyClick(txtYubin, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(txtYubin->text().toStdString(), "100-8111");
    txtYubin->selectAll();
    clipboard.SetText("x1");
    QTest::keyClick(txtYubin, Qt::Key_Insert,
                    Qt::ShiftModifier);  // the same command
    EXPECT_EQ(txtYubin->text().toStdString(), "100-8111");
    clipboard.SetText("060");
    QTest::keyClick(txtYubin, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(txtYubin->text().toStdString(), "060-");
}

namespace {

// Opens the field's own right-click menu and returns it (it is deleted when closed).
QMenu* OpenFieldMenu(QLineEdit* field) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, field->rect().center(),
                            field->mapToGlobal(field->rect().center()));
    QApplication::sendEvent(field, &event);
    return field->findChild<QMenu*>();
}

}  // namespace

TEST_F(WindowTest, PasteFromTheFieldsOwnMenuGoesThroughTheNumberCheck) {
    Open();
    struct Case {
        const char* before;  // the field's text; its caret at the end
        const char* clip;
        const char* after;
        bool beep;
    };
    for (const Case& c : {Case{"", "060-abc", "", true}, Case{"", "1000001", "100-0001", false},
                          Case{"100-", "1", "100-", true},     // 100-1 is not a number
                          Case{"100-", "", "100-", false}}) {  // nothing to paste
        Window<app::TPostalEdit>("txtYubin")->setText(c.before);
        Window<app::TPostalEdit>("txtYubin")->setFocus();
        clipboard.SetText(c.clip);
        int beeps = app::BeepCount();
        QMenu* menu = OpenFieldMenu(Window<app::TPostalEdit>("txtYubin"));
        ASSERT_NE(menu, nullptr);
        auto* paste = menu->findChild<QAction*>("edit-paste");
        ASSERT_NE(paste, nullptr);
        EXPECT_TRUE(paste->text().startsWith(app::U("貼り付け"))) << paste->text().toStdString();
        EXPECT_EQ(paste->isEnabled(), *c.clip != 0) << c.clip;
        paste->trigger();
        menu->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the menu goes
        EXPECT_EQ(Window<app::TPostalEdit>("txtYubin")->text().toStdString(), c.after) << c.clip;
        EXPECT_EQ(app::BeepCount(), beeps + (c.beep ? 1 : 0)) << c.clip;
    }
}

TEST_F(WindowTest, CopyAndCutFromTheFieldsOwnMenuUseTheWindowsClipboard) {
    Open();
    auto* edAddress = Window<app::TRetEdit>("edAddress");
    edAddress->setText(app::U("東京都千代田区"));
    edAddress->setSelection(3, 4);
    QMenu* menu = OpenFieldMenu(edAddress);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->findChild<QAction*>("edit-cut"), nullptr);
    menu->findChild<QAction*>("edit-cut")->trigger();
    menu->close();
    EXPECT_EQ(Utf8(clipboard.GetText()), "千代田区");
    EXPECT_EQ(edAddress->text(), app::U("東京都"));
}

}  // namespace zelmora::test
