// The options window: the copy page, the folder page, the rule lists, the repeat
// notations with their item editor, OK and cancel, and opening it from the main window.

#include "app/windows/options_dialog.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "app/windows/options_item_editor.h"
#include "settings/notation_lines.h"
#include "settings/settings_file_read.h"
#include "settings/settings_storage.h"
#include "text/encoding.h"
#include "window_fixture.h"

namespace zelmora::test {

namespace {

using settings::ItemChoice;
using settings::ItemRow;

// The settings files the options window reads and writes. Snapshot checks each of these names, so
// a test can show that cancel or a failed save left every one of them exactly as it was; a name
// with no file is simply left out of the map.
const char* const kFiles[] = {"ZELMO.INI",    "ZELMOXF0.CFG", "ZELMOXF1.CFG",
                              "ZELMOXF2.CFG", "ZEDOROR3.CFG", "ZELMOCP1.CFG"};

// Adds helpers to WindowTest: opening the options window by itself, finding its controls by object
// name, driving its lists and the item editor, and counting beeps. Tests then work the widgets
// much as a user would.
class OptionTest : public WindowTest {
  protected:
    // The settings files of a user who has worked with the program (UTF-8 here).
    void WriteSettings() {
        // The hyphen option is on, two copy items are chosen and the macro folder lies under the
        // test folder. The tests expect this to load as the layout "〒 町" with yHiphon set.
        dir.Write("ZELMO.INI", Sjis("[Copy]\r\nYHiphon=1\r\nCopyitem0=郵便番号\r\n"
                                    "Copyitem1=町域\r\n[Folder]\r\nMacro=" +
                                    dir.File("Macro") + "\r\n"));
        // City rules, one per line with the before and after parts split by a TAB. The second line
        // has an empty after part and still loads as a rule, giving the two rows LoadsEveryPage
        // expects.
        dir.Write("ZELMOXF0.CFG", Sjis("ヶ\tケ\r\n大字\t\r\n"));
        dir.Write("ZELMOXF1.CFG", Sjis("之\tノ\r\n"));
        // Two block words, one per line, which become the two rows of lstBlockWords.
        dir.Write("ZELMOXF2.CFG", Sjis("丁目\r\n番地\r\n"));
        // Three repeat notations, one per line with TAB-separated fields. The list shows them as
        // "1、2、...、3", "1・2・...・3丁目" and "[第]1～2", so the lead-in 第 and the trailing 丁目 are
        // carried in these fields.
        dir.Write("ZEDOROR3.CFG", Sjis("、\t、\t$#9\t9\t9\r\n・\t、\t$#9\t9\t9#丁目\r\n"
                                       "～\t～\t第#$#9\t9\t9\r\n"));
        // A single omit pattern, which loads as the whole text of memOmit.
        dir.Write("ZELMOCP1.CFG", Sjis("以下に掲載がない場合\r\n"));
    }
    // Builds a new dialog on each call and drops any earlier one held in dialog. The callback
    // stores each layout the dialog reports, as UTF-8, in shownLayout. Beeps are counted instead
    // of sounded, and the wait for activation lets the focus checks in the keyboard tests hold.
    app::TDlgOption1& Dialog() {
        dialog = std::make_unique<app::TDlgOption1>(
            nullptr, [this](const std::string& layout) { shownLayout = Utf8(layout); });
        dialog->beep = [this] { ++beeps; };
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }
    template <class T>
    T* Find(const char* name) {
        return Control<T>(dialog.get(), name);
    }
    void Click(const char* button) { Find<QPushButton>(button)->click(); }
    // setCurrentRow does not emit itemClicked, so both calls are needed to stand in for a mouse
    // click. The dialog fills its boxes and enables its buttons on the click, not on the current
    // row alone.
    void ClickRow(QListWidget* list, int row) {
        list->setCurrentRow(row);
        emit list->itemClicked(list->item(row));
    }
    // The same as the list overload, for the rule trees, clicking column 0.
    void ClickRow(QTreeWidget* list, int row) {
        list->setCurrentItem(list->topLevelItem(row));
        emit list->itemClicked(list->topLevelItem(row), 0);
    }
    // Row texts in order, as UTF-8, for comparison with string literals.
    std::vector<std::string> Texts(QListWidget* list) {
        std::vector<std::string> texts;
        for (int i = 0; i < list->count(); ++i)
            texts.push_back(list->item(i)->text().toStdString());
        return texts;
    }
    // Fills a notation box through its ▼ and the item editor's ＯＫ.
    void EditBox(const char* openButton, const std::vector<ItemRow>& rows) {
        // Afterwards the grid must be visible. An ASSERT failing in this void helper returns only
        // from the helper, and the calling test goes on.
        Click(openButton);
        auto* grid = Find<QTableWidget>("grdItems");
        ASSERT_TRUE(grid->isVisible());
        while (grid->rowCount() < static_cast<int>(rows.size())) Click("btnItemInsert");
        for (int r = 0; r < grid->rowCount(); ++r) {
            // Rows past the given ones get an ItemRow{}, with no choice and no text, so EditBox(x,
            // {}) empties every row.
            ItemRow row = r < static_cast<int>(rows.size()) ? rows[r] : ItemRow{};
            auto* choice = qobject_cast<QComboBox*>(grid->cellWidget(r, 0));
            // Choices map to combo indexes: 0 digit, 1 letter and 2 text, as the combo texts "9
            // 数字" at 0 and "任意の文字" at 2 show in later tests. Any other choice gives -1, which
            // leaves the combo with nothing chosen.
            int index = row.choice == ItemChoice::Digit    ? 0
                        : row.choice == ItemChoice::Letter ? 1
                        : row.choice == ItemChoice::Text   ? 2
                                                           : -1;
            choice->setCurrentIndex(index);
            Find<app::TItemEditor>("ItemEditor")
                ->TextBox(r)
                ->setText(QString::fromStdString(row.text));
        }
        // OK writes the rows back into the notation box that the ▼ button belongs to.
        Click("btnItemOK");
    }
    std::map<std::string, std::string> Snapshot() {
        std::map<std::string, std::string> files;
        for (const char* name : kFiles)
            if (std::filesystem::exists(dir.File(name))) files[name] = dir.Read(name);
        return files;
    }

    // The dialog under test. The next Dialog() call replaces it.
    std::unique_ptr<app::TDlgOption1> dialog;
    // The last layout the dialog reported. It stays empty until the dialog reports one.
    std::string shownLayout;
    // Counts the dialog's beeps. Tests reset it to zero where they count per step.
    int beeps = 0;
};

// The simplest item: a digit with no text.
const ItemRow kDigit{ItemChoice::Digit, ""};

// Key presses that carry their text, Japanese too.
void TypeText(QWidget* widget, const char* utf8) {
    // Each QChar is sent as a press and release pair carrying that character as text, with no key
    // code. The line edit inserts it as typed input, so the dialog's checks on each keystroke run,
    // such as the connector limit and its beep.
    for (QChar c : app::U(utf8)) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Runs inspect on the options window once the main window has opened it modally, then
// presses the button named close; fails when no such window comes.
void WhenOptionsOpen(std::function<void(app::TDlgOption1&)> inspect, const char* close,
                     bool* seen) {
    // The trigger that follows opens the window modally and blocks in its event loop until the
    // window closes. The check therefore has to run from a timer inside that loop, here every 20
    // ms. The timer deletes itself with deleteLater once it stops.
    auto* poll = new QTimer;
    poll->setInterval(20);
    // Held in a shared_ptr so that the copies made by the [=] lambda all read the same start time.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* window = qobject_cast<app::TDlgOption1*>(QApplication::activeModalWidget());
        // Ticks return until a TDlgOption1 is the active modal widget. After 5000 ms without one,
        // the poll stops and seen stays false, so the caller's ASSERT_TRUE(seen) fails.
        if (!window && started->elapsed() < 5000) return;
        poll->stop();
        poll->deleteLater();
        if (!window) return;
        *seen = true;
        inspect(*window);
        // Presses OK or Cancel by object name, which ends the modal call the test is blocked in.
        window->findChild<QPushButton*>(close)->click();
        if (window->isVisible()) window->reject();  // a failed OK must not hang the test
    });
    poll->start();
}

}  // namespace

// The first start of Open() brings up the default layout. Choosing new items and pressing OK must
// reach both the main window's label and its copy.
TEST_F(OptionTest, ChosenItemsGiveTheMainWindowsLayoutAfterOk) {
    Open();
    bool seen = false;
    WhenOptionsOpen(
        [this](app::TDlgOption1& w) {
            auto* items = w.findChild<QListWidget*>("lstCopyItems");
            auto* chosen = w.findChild<QListWidget*>("lstChosenItems");
            // The window opens on its first page, the copy page.
            EXPECT_EQ(w.findChild<QTabWidget*>("PageControl1")->currentIndex(), 0);
            // The starting layout of a first start is there to be replaced.
            EXPECT_EQ(chosen->count(), 5);
            // Before any change, the main window shows the default layout of five items.
            EXPECT_EQ(Window<QLabel>("pnlCopy")->text().toStdString(), "〒 <TAB> 県 市 町");
            chosen->clear();
            // Row 0 is chosen twice, which shows that an item may appear more than once. Row 8 is
            // the last of the nine items, the TAB item, which appears as <TAB>.
            for (int row : {0, 0, 8}) {
                items->setCurrentRow(row);
                emit items->itemClicked(items->item(row));
                w.findChild<QPushButton*>("btnSelect")->click();
            }
        },
        "OKBtn", &seen);
    // The trigger returns only after WhenOptionsOpen has pressed OK.
    Window<QAction>("M_Option1")->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(Window<QLabel>("pnlCopy")->text().toStdString(), "〒 〒 <TAB>");
    EXPECT_EQ(Utf8(window->CopySettings().layout), "〒 〒 <TAB>");
    TypePostal("1000001");
    SelectRow("100-0001");
    // The copy follows the new layout: the postal code twice, then a TAB, with the hyphen.
    window->CopyToClipboard(address::kCopyLayout);
    EXPECT_EQ(clipboard.GetText(), "100-0001100-0001\t");
}

TEST_F(OptionTest, TheHttpServiceRunsWithTheWindowWhileTheOptionIsOn) {
    // Listen on port 0 lets the system pick a free port. ServeAuthority reports the host:port in
    // use, or "" when nothing is served.
    Open(true, "[Serve]\r\nStart=1\r\nListen=127.0.0.1:0\r\n");
    std::string authority = window->ServeAuthority();
    ASSERT_NE(authority, "");
    httplib::Client client("http://" + authority);
    // While the option is on, a lookup through the running service answers 200.
    auto res = client.Get("/v1/code/100-0001?format=text");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);

    bool seen = false;
    WhenOptionsOpen(
        [](app::TDlgOption1& w) {
            auto* box = w.findChild<QCheckBox*>("cbServe");
            EXPECT_TRUE(box->isChecked());
            // Unchecking the box and pressing OK must stop the service and store the option as
            // off.
            box->setChecked(false);
        },
        "OKBtn", &seen);
    Window<QAction>("M_Option1")->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(window->ServeAuthority(), "");
    EXPECT_FALSE(settings::ReadOptionValues().serveWithWindow);
    // Once nothing listens, the client gets no result at all.
    EXPECT_FALSE(client.Get("/v1/code/100-0001"));
}

TEST_F(OptionTest, CancelWritesNothingAndTheMainWindowShowsTheStoredLayout) {
    WriteSettings();
    Open(true, "");
    // Taken after Open, so anything Open itself writes is not counted as a change made by cancel.
    auto before = Snapshot();
    bool seen = false;
    WhenOptionsOpen(
        [this](app::TDlgOption1& w) {
            // Changes on several pages at once: a chosen item is removed, a city rule is added and
            // the omit box is replaced. Cancel must drop all of them.
            auto* chosen = w.findChild<QListWidget*>("lstChosenItems");
            chosen->setCurrentRow(0);
            emit chosen->itemClicked(chosen->item(0));
            w.findChild<QPushButton*>("btnRemove")->click();
            w.findChild<QPushButton*>("OKBtn")->setFocus();
            w.findChild<QLineEdit*>("edCityRulesBefore")->setText(app::U("新"));
            w.findChild<QPushButton*>("btnCityRulesAdd")->click();
            w.findChild<QPlainTextEdit*>("memOmit")->setPlainText("x");
        },
        "CancelBtn", &seen);
    // The toolbar button opens the same options window as the menu action.
    Window<QToolButton>("tbCOpt")->click();
    ASSERT_TRUE(seen);
    EXPECT_EQ(Snapshot(), before);
    // The label keeps the stored "〒 町", not the layout left after the removal in the cancelled
    // window.
    EXPECT_EQ(Window<QLabel>("pnlCopy")->text().toStdString(), "〒 町");
    EXPECT_TRUE(window->CopySettings().yHiphon);
}

TEST_F(OptionTest, LoadsEveryPageFromTheFilesAndShowsTheStoredLayout) {
    WriteSettings();
    app::TDlgOption1& w = Dialog();
    // The layout is reported as soon as the dialog is built, before any OK.
    EXPECT_EQ(shownLayout, "〒 町");
    EXPECT_TRUE(Find<QCheckBox>("cbYHiphon")->isChecked());
    EXPECT_EQ(Texts(Find<QListWidget>("lstChosenItems")),
              (std::vector<std::string>{"郵便番号", "町域"}));
    // All nine copy items are offered, whatever has been chosen.
    EXPECT_EQ(Find<QListWidget>("lstCopyItems")->count(), 9);
    EXPECT_EQ(Find<QPlainTextEdit>("memOmit")->toPlainText().toStdString(), "以下に掲載がない場合");
    EXPECT_EQ(Find<QLineEdit>("edMacroFolder")->text().toStdString(), dir.File("Macro"));
    auto* city = Find<QTreeWidget>("lstCityRules");
    ASSERT_EQ(city->topLevelItemCount(), 2);
    EXPECT_EQ(city->topLevelItem(0)->text(1).toStdString(), "ケ");  // the TAB as a column
    // Both block words from ZELMOXF2.CFG are listed.
    EXPECT_EQ(Find<QTreeWidget>("lstBlockWords")->topLevelItemCount(), 2);
    EXPECT_EQ(Texts(Find<QListWidget>("lstNotations")),
              (std::vector<std::string>{"1、2、...、3", "1・2・...・3丁目", "[第]1～2"}));
    // OK without a change writes what was read (the omit box and lists as they were).
    auto before = Snapshot();
    // accept() takes the same path as OK. Only the five rule files are compared below, not
    // ZELMO.INI.
    w.accept();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    for (const char* name :
         {"ZELMOXF0.CFG", "ZELMOXF1.CFG", "ZELMOXF2.CFG", "ZEDOROR3.CFG", "ZELMOCP1.CFG"})
        EXPECT_EQ(dir.Read(name), before[name]) << name;
}

TEST_F(OptionTest, CopyPageButtonsFollowTheSelection) {
    app::TDlgOption1& w = Dialog();
    auto* items = Find<QListWidget>("lstCopyItems");
    auto* chosen = Find<QListWidget>("lstChosenItems");
    // With no item row clicked yet, the select button stays disabled.
    chosen->clear();
    EXPECT_FALSE(Find<QPushButton>("btnSelect")->isEnabled());
    // Rows 0, 2 and 4 are 郵便番号, 市町村名 and 町域. Each click enables select, and each press appends the
    // item.
    for (int row : {0, 2, 4}) {
        ClickRow(items, row);
        EXPECT_TRUE(Find<QPushButton>("btnSelect")->isEnabled());
        Click("btnSelect");
    }
    EXPECT_EQ(Texts(chosen), (std::vector<std::string>{"郵便番号", "市町村名", "町域"}));
    // No chosen row has been clicked, so remove stays disabled.
    EXPECT_FALSE(Find<QPushButton>("btnRemove")->isEnabled());

    // Each step holds a button, the expected order after pressing it, and the row that stays
    // selected. Up at the top and down at the bottom change nothing and keep the selection. The
    // beeps check further down shows they do not beep either.
    struct Step {
        const char* button;
        std::vector<std::string> after;
        int selected;
    } steps[] = {
        {"btnUp", {"郵便番号", "町域", "市町村名"}, 1},
        {"btnUp", {"町域", "郵便番号", "市町村名"}, 0},
        {"btnUp", {"町域", "郵便番号", "市町村名"}, 0},  // at the top: nothing
        {"btnDown", {"郵便番号", "町域", "市町村名"}, 1},
        {"btnDown", {"郵便番号", "市町村名", "町域"}, 2},
        {"btnDown", {"郵便番号", "市町村名", "町域"}, 2},  // at the bottom: nothing
    };
    // The steps start from the last row, 市町村名.
    ClickRow(chosen, 2);
    for (const auto& s : steps) {
        Click(s.button);
        EXPECT_EQ(Texts(chosen), s.after) << s.button;
        EXPECT_EQ(chosen->currentRow(), s.selected) << s.button;
    }
    // Removes the selected row, which is 町域 after the last step.
    Click("btnRemove");
    EXPECT_EQ(Texts(chosen), (std::vector<std::string>{"郵便番号", "市町村名"}));
    // After a removal no row is chosen, so all three buttons go disabled.
    for (const char* name : {"btnRemove", "btnUp", "btnDown"})
        EXPECT_FALSE(Find<QPushButton>(name)->isEnabled()) << name;
    EXPECT_EQ(beeps, 0);
    w.accept();
    // 郵便番号 and 市町村名 are reported as "〒 市", one short mark per chosen item.
    EXPECT_EQ(shownLayout, "〒 市");
}

TEST_F(OptionTest, TheKeyboardChoosesAndRemovesCopyItems) {
    Dialog();
    auto* items = Find<QListWidget>("lstCopyItems");
    auto* chosen = Find<QListWidget>("lstChosenItems");
    auto* select = Find<QPushButton>("btnSelect");
    auto* hyphen = Find<QCheckBox>("cbYHiphon");
    // The hyphen box holds the focus when the window opens.
    EXPECT_TRUE(hyphen->hasFocus());
    EXPECT_FALSE(select->isEnabled());
    QTest::keyClick(hyphen, Qt::Key_Tab);
    ASSERT_TRUE(items->hasFocus());
    QTest::keyClick(items, Qt::Key_End);  // TABキー(Excel等で有効)
    // Moving to a row with a key enables select, just as a click does.
    EXPECT_TRUE(select->isEnabled());
    QTest::keyClick(items, Qt::Key_Tab);
    ASSERT_TRUE(select->hasFocus());
    QTest::keyClick(select, Qt::Key_Space);
    QTest::keyClick(select, Qt::Key_Tab);  // the disabled buttons are passed over
    ASSERT_TRUE(chosen->hasFocus());
    EXPECT_EQ(Texts(chosen), std::vector<std::string>{"TABキー(Excel等で有効)"});
    // Home makes the single chosen row current, which enables remove.
    QTest::keyClick(chosen, Qt::Key_Home);
    EXPECT_TRUE(Find<QPushButton>("btnRemove")->isEnabled());
    // Delete removes the current chosen row, as the remove button does.
    QTest::keyClick(chosen, Qt::Key_Delete);
    EXPECT_EQ(chosen->count(), 0);
    EXPECT_FALSE(Find<QPushButton>("btnRemove")->isEnabled());
    QTest::keyClick(chosen, Qt::Key_Delete);  // nothing selected: a beep
    EXPECT_EQ(beeps, 1);
    QTest::keyClick(chosen, Qt::Key_Tab);
    // Tab leaves the chosen list for the omit box.
    EXPECT_TRUE(Find<QPlainTextEdit>("memOmit")->hasFocus());
    QTest::keyClick(Find<QPlainTextEdit>("memOmit"), Qt::Key_Tab);  // no TAB in a pattern
    EXPECT_TRUE(Find<QPushButton>("OKBtn")->hasFocus());
}

TEST_F(OptionTest, RuleListsTakeOneEmptySideButNotTwo) {
    Dialog();
    auto* city = Find<QTreeWidget>("lstCityRules");
    Click("btnCityRulesAdd");  // both boxes empty
    EXPECT_EQ(beeps, 1);
    Find<QLineEdit>("edCityRulesBefore")->setText(app::U("大字"));
    Click("btnCityRulesAdd");
    // A before part with an empty after part is accepted as one rule, and the change button stays
    // disabled because no rule is selected.
    ASSERT_EQ(city->topLevelItemCount(), 1);
    EXPECT_FALSE(Find<QPushButton>("btnCityRulesChange")->isEnabled());

    Find<QLineEdit>("edCityRulesBefore")->clear();
    Find<QLineEdit>("edCityRulesAfter")->setText(app::U("字"));
    // The other side alone works too: an empty before with 字 after. The saved line "\t字" shows it
    // was kept.
    Click("btnCityRulesAdd");
    ClickRow(city, 0);
    // Clicking a rule fills the boxes from it, including its empty after part.
    EXPECT_EQ(Find<QLineEdit>("edCityRulesBefore")->text().toStdString(), "大字");
    EXPECT_EQ(Find<QLineEdit>("edCityRulesAfter")->text().toStdString(), "");
    Find<QLineEdit>("edCityRulesAfter")->setText(app::U("アザ"));
    // The change replaces row 0's after part with アザ.
    Click("btnCityRulesChange");

    auto* words = Find<QTreeWidget>("lstBlockWords");
    Click("btnBlockWordsAdd");
    // An empty block word is refused with a beep, the second one in this test.
    EXPECT_EQ(beeps, 2);
    for (const char* word : {"丁目", "番地", "号"}) {
        Find<QLineEdit>("edBlockWords")->setText(app::U(word));
        Click("btnBlockWordsAdd");
    }
    // Row 1 is 番地, so 丁目 and 号 remain.
    ClickRow(words, 1);
    Click("btnBlockWordsDelete");
    EXPECT_FALSE(Find<QPushButton>("btnBlockWordsDelete")->isEnabled());
    dialog->accept();
    // Each rule is stored as before, TAB, after and CRLF. Rules keep their list order.
    EXPECT_EQ(dir.Read("ZELMOXF0.CFG"), Sjis("大字\tアザ\r\n\t字\r\n"));
    EXPECT_EQ(dir.Read("ZELMOXF2.CFG"), Sjis("丁目\r\n号\r\n"));
}

// The focus alone (Qt makes the first item current) chooses nothing: no box is filled and
// 削除 cannot remove a rule the user never chose. Space or an arrow key then chooses.
TEST_F(OptionTest, RuleListsChooseNothingUntilTheUserDoes) {
    WriteSettings();
    Dialog();
    struct Case {
        const char* page;
        const char* list;
        const char* box;
        const char* remove;
        const char* first;   // the box after Space on the first item
        const char* second;  // after Down
    };
    // The town list holds only the one rule 之, so Down stays on it and the box keeps 之.
    const Case cases[] = {
        {"TabCity", "lstCityRules", "edCityRulesBefore", "btnCityRulesDelete", "ヶ", "大字"},
        {"TabTown", "lstTownRules", "edTownRulesBefore", "btnTownRulesDelete", "之", "之"},
        {"TabTown", "lstBlockWords", "edBlockWords", "btnBlockWordsDelete", "丁目", "番地"},
        {"TabNotation", "lstNotations", "edConnector", "btnNotationDelete", "、", "・"},
    };
    auto* pages = Find<QTabWidget>("PageControl1");
    for (const Case& c : cases) {
        pages->setCurrentWidget(Find<QWidget>(c.page));
        auto* list = Find<QAbstractItemView>(c.list);
        int rows = list->model()->rowCount();
        // TabFocusReason makes the focus arrive as if reached by tabbing, which is when Qt makes
        // the first item current.
        list->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(list->hasFocus()) << c.list;
        EXPECT_EQ(Find<QLineEdit>(c.box)->text().toStdString(), "") << c.list;
        EXPECT_FALSE(Find<QPushButton>(c.remove)->isEnabled()) << c.list;
        beeps = 0;
        // Whatever the click does, no row may be removed, since no row has been chosen yet.
        Click(c.remove);  // even when pressed without being enabled
        EXPECT_EQ(list->model()->rowCount(), rows) << c.list;
        // Space chooses the current item, fills the box from it and enables removal.
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_EQ(Find<QLineEdit>(c.box)->text().toStdString(), c.first) << c.list;
        EXPECT_TRUE(Find<QPushButton>(c.remove)->isEnabled()) << c.list;
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(Find<QLineEdit>(c.box)->text().toStdString(), c.second) << c.list;
    }
}

// An input method commits its text to the focused cell box; the grid itself never opens an
// editor for it (a commit reaching the grid reopened its editor until the stack ran out).
TEST_F(OptionTest, ItemEditorTakesComposedTextInItsCellBoxes) {
    WriteSettings();
    Dialog();
    ClickRow(Find<QListWidget>("lstNotations"), 1);
    Click("btnLast");  // 9, 丁目
    auto* editor = Find<app::TItemEditor>("ItemEditor");
    auto* grid = Find<QTableWidget>("grdItems");
    ASSERT_TRUE(editor->isVisible());
    // On opening, the editor puts the focus in row 0's text box.
    EXPECT_TRUE(editor->TextBox(0)->hasFocus());
    QLineEdit* text = editor->TextBox(1);
    text->setFocus();
    text->clear();
    // First a preedit event shows the composing text, then a second event commits it, as an input
    // method does.
    QInputMethodEvent composing(app::U("の"), {});
    QApplication::sendEvent(text, &composing);
    QInputMethodEvent commit;
    commit.setCommitString(app::U("の"));
    QApplication::sendEvent(text, &commit);
    QApplication::sendEvent(grid, &commit);  // a commit sent to the grid opens nothing
    QApplication::sendEvent(grid->viewport(), &commit);
    // Still exactly two line edits: the two rows' boxes. The grid created no editor of its own.
    EXPECT_EQ(grid->findChildren<QLineEdit*>().size(), 2u);
    EXPECT_EQ(text->text().toStdString(), "の");
    Click("btnItemOK");
    EXPECT_FALSE(editor->isVisible());
    // BoxText gives the stored form. Items are joined by \x01, a digit item is "9", and a text
    // item is its text in Shift_JIS.
    EXPECT_EQ(dialog->BoxText("edLast"), "9\x01" + Sjis("の"));
}

TEST_F(OptionTest, EntriesThatWouldBreakASettingsLineAreRefused) {
    Dialog();
    struct Case {
        const char* box;
        const char* button;
        QString text;
        const char* message;
    } cases[] = {
        {"edCityRulesBefore", "btnCityRulesAdd", app::U("大\t字"),
         "タブや改行などの制御文字は使えません。"},
        {"edTownRulesAfter", "btnTownRulesAdd", app::U("ノ\r\n"),
         "タブや改行などの制御文字は使えません。"},
        {"edBlockWords", "btnBlockWordsAdd", app::U("丁目\n番地"),
         "タブや改行などの制御文字は使えません。"},
        {"edBlockWords", "btnBlockWordsAdd", QString::fromUtf8("\xF0\x9F\x98\x80"),
         "Shift_JIS で表せない文字は使えません。"},
    };
    for (const auto& c : cases) {
        Find<QLineEdit>(c.box)->setText(c.text);
        // The town rule gets a valid before part, so its refusal must come from the control
        // characters in the after part and not from both sides being empty.
        if (std::string(c.box) == "edTownRulesAfter")
            Find<QLineEdit>("edTownRulesBefore")->setText(app::U("之"));
        // Messages are cleared on each pass, so exactly one message per refused entry is checked.
        dialogs.messages.clear();
        Click(c.button);
        ASSERT_EQ(Messages().size(), 1u) << c.box;
        EXPECT_EQ(Messages()[0], c.message);
        Find<QLineEdit>(c.box)->clear();
    }
    // No refused entry reached any list.
    for (const char* list : {"lstCityRules", "lstTownRules", "lstBlockWords"})
        EXPECT_EQ(Find<QTreeWidget>(list)->topLevelItemCount(), 0) << list;
    dialog->accept();
    // With all three lists empty, OK writes each rule file empty.
    for (const char* file : {"ZELMOXF0.CFG", "ZELMOXF1.CFG", "ZELMOXF2.CFG"})
        EXPECT_EQ(dir.Read(file), "") << file;
}

TEST_F(OptionTest, AddingARangeNotationStoresTheLastItemsAsItsRepeatPart) {
    Dialog();
    // Choosing a range fixes the connector at ～ and disables the connector, the repeat box and its
    // ▼ button.
    Find<QRadioButton>("rbRange")->click();
    EXPECT_EQ(Find<QLineEdit>("edConnector")->text().toStdString(), "～");
    EXPECT_FALSE(Find<QLineEdit>("edConnector")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>("edRepeat")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("btnRepeat")->isEnabled());
    // One digit item for the start and one for the last item.
    EditBox("btnStart", {kDigit});
    EditBox("btnLast", {kDigit});
    Click("btnNotationAdd");
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(Texts(Find<QListWidget>("lstNotations")), std::vector<std::string>{"1～2"});
    dialog->accept();
    // A range has no repeat box of its own. Its last items appear in the repeat field of the
    // stored line.
    EXPECT_EQ(dir.Read("ZEDOROR3.CFG"), Sjis("～\t～\t$#9\t9\t9\r\n"));
}

TEST_F(OptionTest, AddingANotationWithoutWhatItNeedsAddsNothing) {
    Dialog();
    auto* list = Find<QListWidget>("lstNotations");
    Find<QRadioButton>("rbSeparator")->click();
    // Typed key by key, so it passes the connector's byte check.
    TypeText(Find<QLineEdit>("edConnector"), "・");
    EditBox("btnStart", {kDigit});
    EditBox("btnLast", {kDigit, {ItemChoice::Text, "丁目"}});
    Click("btnNotationAdd");  // no repeat part: a beep, no message
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(list->count(), 0);

    // With a repeat part added, only the connector is left to test.
    EditBox("btnRepeat", {kDigit});
    Find<QRadioButton>("rbRange")->click();
    Find<QRadioButton>("rbSeparator")->click();  // empties the connector
    Click("btnNotationAdd");
    // A missing connector brings a message rather than a beep alone.
    EXPECT_EQ(Messages(), std::vector<std::string>{"区切り文字がありません"});
    EXPECT_EQ(list->count(), 0);

    TypeText(Find<QLineEdit>("edConnector"), "・");
    Click("btnNotationAdd");
    // A separator notation is shown with its connector, "...", and the trailing text of its last
    // part.
    EXPECT_EQ(Texts(list), std::vector<std::string>{"1・2・...・3丁目"});
}

TEST_F(OptionTest, ChangeNeedsAConnectorAndTheItemsOfItsKind) {
    WriteSettings();
    Dialog();
    auto* list = Find<QListWidget>("lstNotations");
    // Change is disabled until a notation is selected.
    EXPECT_FALSE(Find<QPushButton>("btnNotationChange")->isEnabled());
    // Selecting a notation loads its kind, its connector and each of its boxes.
    ClickRow(list, 2);  // [第]1～2
    EXPECT_TRUE(Find<QRadioButton>("rbRange")->isChecked());
    EXPECT_EQ(Find<QLineEdit>("edConnector")->text().toStdString(), "～");
    // The lead-in is held in its Shift_JIS form.
    EXPECT_EQ(dialog->BoxText("edLeadIn"), Sjis("第"));
    EXPECT_EQ(dialog->BoxText("edStart"), "9");
    EditBox("btnLeadIn", {});  // lead-in emptied
    Click("btnNotationChange");
    // Without the lead-in, the "[第]" part is no longer shown.
    EXPECT_EQ(Texts(list)[2], "1～2");

    Find<QRadioButton>("rbSeparator")->click();  // empties the connector
    // Switching to separator enables the connector again, now empty.
    EXPECT_TRUE(Find<QLineEdit>("edConnector")->isEnabled());
    Click("btnNotationChange");
    EXPECT_EQ(Messages(), std::vector<std::string>{"区切り文字がありません"});
    // After the message, the focus goes to the box that needs filling.
    EXPECT_TRUE(Find<QLineEdit>("edConnector")->hasFocus());

    dialogs.messages.clear();
    TypeText(Find<QLineEdit>("edConnector"), "-");
    // A separator needs a start, a repeat and a last part, so an emptied repeat part is refused.
    EditBox("btnRepeat", {});
    Click("btnNotationChange");
    EXPECT_EQ(Messages(), std::vector<std::string>{"開始、繰り返し、最終の文字が必要です。"});

    dialogs.messages.clear();
    // Row 1 is the separator notation. Its last part is emptied and it is then switched to a
    // range, so the message names only start and last.
    ClickRow(list, 1);
    EditBox("btnLast", {});
    Find<QRadioButton>("rbRange")->click();
    Click("btnNotationChange");
    EXPECT_EQ(Messages(), std::vector<std::string>{"開始、最終の文字が必要です。"});
    // Each of the three refused changes beeped once.
    EXPECT_EQ(beeps, 3);
    dialog->accept();
    // Only the first change, the removed lead-in, reached the file. Rows 0 and 1 stay as loaded.
    EXPECT_EQ(dir.Read("ZEDOROR3.CFG"), Sjis("、\t、\t$#9\t9\t9\r\n・\t、\t$#9\t9\t9#丁目\r\n"
                                             "～\t～\t$#9\t9\t9\r\n"));
}

TEST_F(OptionTest, DeletingTheSecondNotationMakesTheThirdTheSecond) {
    WriteSettings();
    Dialog();
    auto* list = Find<QListWidget>("lstNotations");
    ClickRow(list, 1);
    Click("btnNotationDelete");
    // After a delete no notation is selected, so change and delete both go disabled.
    EXPECT_FALSE(Find<QPushButton>("btnNotationChange")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("btnNotationDelete")->isEnabled());
    ClickRow(list, 1);
    // The former third notation is now row 1 and loads with its lead-in and range kind.
    EXPECT_EQ(list->item(1)->text().toStdString(), "[第]1～2");
    EXPECT_EQ(dialog->BoxText("edLeadIn"), Sjis("第"));
    EXPECT_TRUE(Find<QRadioButton>("rbRange")->isChecked());
    dialog->accept();
    // The deleted line is gone and the other two keep their order.
    EXPECT_EQ(dir.Read("ZEDOROR3.CFG"), Sjis("、\t、\t$#9\t9\t9\r\n～\t～\t第#$#9\t9\t9\r\n"));
}

TEST_F(OptionTest, TheConnectorTakesAtMostTwoBytes) {
    Dialog();
    auto* connector = Find<QLineEdit>("edConnector");
    struct Case {
        const char* typed;
        const char* kept;
        int beeps;
    } cases[] = {
        {"ab", "ab", 0}, {"abc", "ab", 1}, {"・", "・", 0}, {"・a", "・", 1}, {"a・", "a", 1},
    };
    for (const auto& c : cases) {
        connector->clear();
        beeps = 0;
        // Characters go in one at a time, so the check runs on every keystroke.
        TypeText(connector, c.typed);
        EXPECT_EQ(connector->text().toStdString(), c.kept) << c.typed;
        EXPECT_EQ(beeps, c.beeps) << c.typed;
    }
}

// The boxes in the item editor's cells are not in the accessibility tree: their cells
// give a screen reader what the boxes hold, also after an edit.
TEST_F(OptionTest, ItemEditorCellsSayWhatTheirBoxesHold) {
    WriteSettings();
    Dialog();
    ClickRow(Find<QListWidget>("lstNotations"), 1);  // last: 9, 丁目
    Click("btnLast");
    auto* grid = Find<QTableWidget>("grdItems");
    QAccessibleTableInterface* table =
        QAccessible::queryAccessibleInterface(grid)->tableInterface();
    ASSERT_NE(table, nullptr);
    // Gives a cell's accessible name, or "(no cell)" when there is no cell at that place.
    auto name = [&](int row, int column) {
        QAccessibleInterface* cell = table->cellAt(row, column);
        return cell ? cell->text(QAccessible::Name).toStdString() : std::string("(no cell)");
    };
    // A digit row's choice cell is named after the combo's text.
    EXPECT_EQ(name(0, 0), "9 数字");
    EXPECT_EQ(name(1, 0), "任意の文字");
    // A text row's second cell carries the text in its box.
    EXPECT_EQ(name(1, 1), "丁目");
    // After the row is switched to text and its box is filled, both names follow the edit.
    qobject_cast<QComboBox*>(grid->cellWidget(0, 0))->setCurrentIndex(2);
    Find<app::TItemEditor>("ItemEditor")->TextBox(0)->setText(app::U("第"));
    EXPECT_EQ(name(0, 0), "任意の文字");
    EXPECT_EQ(name(0, 1), "第");
}

TEST_F(OptionTest, ItemEditorRowsChoicesAndButtons) {
    WriteSettings();
    Dialog();
    ClickRow(Find<QListWidget>("lstNotations"), 1);  // last: 9, 丁目
    Click("btnLast");
    auto* grid = Find<QTableWidget>("grdItems");
    auto* editor = Find<QWidget>("ItemEditor");
    // The last part holds two items, so the grid opens with two rows.
    ASSERT_EQ(grid->rowCount(), 2);
    auto choice = [&](int row) { return qobject_cast<QComboBox*>(grid->cellWidget(row, 0)); };
    auto text = [&](int row) { return Find<app::TItemEditor>("ItemEditor")->TextBox(row); };
    EXPECT_EQ(choice(0)->currentText().toStdString(), "9 数字");
    EXPECT_EQ(choice(1)->currentText().toStdString(), "任意の文字");
    EXPECT_EQ(text(1)->text().toStdString(), "丁目");

    text(1)->setFocus();     // the row of the focused box is the current one
    Click("btnItemInsert");  // an empty row at the current one
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(choice(1)->currentIndex(), -1);
    EXPECT_EQ(text(2)->text().toStdString(), "丁目");
    // setCurrentIndex alone does not emit activated, so the test emits it as a user's choice
    // would.
    choice(2)->setCurrentIndex(1);
    emit choice(2)->activated(1);  // A: the text goes
    EXPECT_EQ(text(2)->text().toStdString(), "");
    // Cancel closes the editor and leaves the box as it was.
    Click("btnItemCancel");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(dialog->BoxText("edLast"), "9\x01" + Sjis("丁目"));

    Click("btnLast");
    EXPECT_EQ(grid->rowCount(), 2);  // the box as it was
    text(0)->setFocus();
    Click("btnItemDelete");
    Click("btnItemDelete");  // the last row stays
    EXPECT_EQ(grid->rowCount(), 1);
    // "#" is refused below, as the message shows.
    text(0)->setText(app::U("号#"));
    dialogs.messages.clear();
    Click("btnItemOK");  // "#" would split the item
    EXPECT_EQ(Messages(), std::vector<std::string>{"「#」と「$」は使えません。"});
    EXPECT_TRUE(editor->isVisible());
    text(0)->setText(app::U("号"));
    Click("btnItemOK");
    EXPECT_FALSE(editor->isVisible());
    // A single text item is stored as its Shift_JIS text alone, with no \x01.
    EXPECT_EQ(dialog->BoxText("edLast"), Sjis("号"));
    // The box itself shows the readable text.
    EXPECT_EQ(Find<QLineEdit>("edLast")->text().toStdString(), "号");

    Click("btnStart");
    Click("btnItemInsert");
    choice(0)->setCurrentIndex(2);  // 任意の文字 without text: no empty item
    Click("btnItemOK");
    // The text row with no text was dropped, so the start keeps only its digit item.
    EXPECT_EQ(dialog->BoxText("edStart"), "9");
}

TEST_F(OptionTest, TheFolderPageTakesTheChosenFolder) {
    WriteSettings();
    Dialog();
    std::vector<std::string> asked;
    std::optional<QString> answer = app::U("/home/user/マクロ");
    // The folder chooser is replaced, so the test can record the title and current folder it was
    // given. An empty optional stands for a cancelled choice.
    dialog->chooseFolder = [&](const QString& title, const QString& current) {
        asked = {title.toStdString(), current.toStdString()};
        return answer;
    };
    // The folder can only be changed through the browse button.
    EXPECT_TRUE(Find<QLineEdit>("edMacroFolder")->isReadOnly());
    Click("btnBrowse");
    EXPECT_EQ(asked, (std::vector<std::string>{"マクロの格納場所を指定してください。",
                                               dir.File("Macro")}));
    EXPECT_EQ(Find<QLineEdit>("edMacroFolder")->text().toStdString(), "/home/user/マクロ");
    answer = std::nullopt;
    Click("btnBrowse");  // cancelled: unchanged
    EXPECT_EQ(Find<QLineEdit>("edMacroFolder")->text().toStdString(), "/home/user/マクロ");
    dialog->accept();
    // OK writes the chosen folder to ZELMO.INI.
    EXPECT_NE(dir.Read("ZELMO.INI").find(Sjis("Macro=/home/user/マクロ")), std::string::npos);
}

TEST_F(OptionTest, AFailedSaveIsShownAndTheWindowStaysOpen) {
    WriteSettings();
    struct Case {
        const char* readOnly;  // "" for none
        QString folder;
        const char* messageHas;
        const char* unchanged;  // a file that must keep its old content
    } cases[] = {
        {"ZELMOXF1.CFG", {}, "ZELMOXF1.CFG", "ZELMOXF2.CFG"},
        {"", QString::fromUtf8("/home/u/\xF0\x9F\x98\x80"), "マクロの格納場所", "ZELMOXF0.CFG"},
    };
    for (const auto& c : cases) {
        auto before = Snapshot();
        app::TDlgOption1& w = Dialog();
        // Made read-only so the save fails, and made writable again at the end of the case.
        if (*c.readOnly) chmod(dir.File(c.readOnly).c_str(), 0444);
        Find<QLineEdit>("edBlockWords")->setText(app::U("号"));
        Click("btnBlockWordsAdd");
        Find<QLineEdit>("edCityRulesBefore")->setText(app::U("新"));
        Click("btnCityRulesAdd");
        if (!c.folder.isEmpty()) {
            // Browsing picks the folder of this case.
            dialog->chooseFolder = [&](auto&, auto&) { return c.folder; };
            Click("btnBrowse");
        }
        dialogs.messages.clear();
        Click("OKBtn");
        ASSERT_EQ(Messages().size(), 1u) << c.messageHas;
        EXPECT_NE(Messages()[0].find(c.messageHas), std::string::npos) << Messages()[0];
        EXPECT_TRUE(w.isVisible());
        // The window stays open with its result still Rejected, since the accept never finished.
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_EQ(dir.Read(c.unchanged), before[c.unchanged]) << c.unchanged;
        if (*c.readOnly) {
            EXPECT_EQ(dir.Read(c.readOnly), before[c.readOnly]);
            chmod(dir.File(c.readOnly).c_str(), 0644);
        }
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            EXPECT_NE(entry.path().filename().string()[0], '_') << entry.path();  // no temp left
        // Closes this window and writes the files again, so the next case starts from the same
        // settings.
        w.reject();
        WriteSettings();
    }
}

// A rule file the readers refuse shows as an empty list. OK saves everything else, keeps
// that file as it was instead of replacing it with the empty list, and says which it kept.
TEST_F(OptionTest, OkKeepsARuleFileItCouldNotReadAndSaysSo) {
    WriteSettings();
    // One byte over the size the readers accept.
    const std::string huge(settings::kMaxSettingsFileBytes + 1, 'x');
    dir.Write("ZELMOXF0.CFG", huge);
    std::filesystem::remove(dir.File("ZELMOCP1.CFG"));
    // A FIFO takes the place of the omit file, so it is not a regular file.
    ASSERT_EQ(mkfifo(dir.File("ZELMOCP1.CFG").c_str(), 0600), 0);
    Dialog();
    // Both refused files load as empty.
    EXPECT_EQ(Find<QTreeWidget>("lstCityRules")->topLevelItemCount(), 0);
    EXPECT_TRUE(Find<QPlainTextEdit>("memOmit")->toPlainText().isEmpty());
    Find<QLineEdit>("edBlockWords")->setText(app::U("号"));
    Click("btnBlockWordsAdd");
    dialogs.messages.clear();
    Click("OKBtn");

    ASSERT_EQ(Messages().size(), 1u);
    // One message lists the kept files, each on its own line after \r: ZELMOCP1.CFG first, then
    // ZELMOXF0.CFG.
    EXPECT_EQ(Messages()[0],
              "次のファイルは読み込めなかったため（通常のファイルでないか、2 MB "
              "を超えています）、書き換えずにそのまま残しました。\r" +
                  dir.File("ZELMOCP1.CFG") + "\r" + dir.File("ZELMOXF0.CFG"));
    // Unlike a failed save, the window closes as accepted.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dir.Read("ZELMOXF0.CFG") == huge);  // not printed: 2 MiB
    struct stat st {};
    // lstat looks at the path itself, not at what it points to, so this shows the FIFO was not
    // replaced.
    ASSERT_EQ(lstat(dir.File("ZELMOCP1.CFG").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // The other rule files are saved as usual, here with the new word.
    EXPECT_EQ(dir.Read("ZELMOXF2.CFG"), Sjis("丁目\r\n番地\r\n号\r\n"));
}

TEST_F(OptionTest, OmitBoxLinesAreStoredWithoutBlankOnes) {
    Dialog();
    Find<QPlainTextEdit>("memOmit")->setPlainText(app::U("以下に掲載がない場合\n\n  \n（*）\n"));
    dialog->accept();
    // Empty and blank-only lines are dropped. The others keep their order and are each stored with
    // CRLF.
    EXPECT_EQ(dir.Read("ZELMOCP1.CFG"), Sjis("以下に掲載がない場合\r\n（*）\r\n"));
}

TEST_F(OptionTest, ListsSavedWithOkAreUsedByTheNextCopyWithoutARestart) {
    Open();
    TypePostal("0600042");
    SelectRow("060-0042");
    window->CopyToClipboard(address::kCopyTown);
    // Before the change, the town copies with its parenthesised part.
    EXPECT_EQ(Utf8(clipboard.GetText()), "大通西（１～１９丁目）");
    bool seen = false;
    WhenOptionsOpen(
        [](app::TDlgOption1& w) {
            // Judging by the copy that follows, "*" inside the full-width parentheses matches any
            // text between them.
            w.findChild<QPlainTextEdit*>("memOmit")->setPlainText(app::U("（*）"));
        },
        "OKBtn", &seen);
    Window<QToolButton>("tbCOpt")->click();
    ASSERT_TRUE(seen);
    window->CopyToClipboard(address::kCopyTown);
    // The same window, with no restart, now drops the part matched by the new pattern.
    EXPECT_EQ(Utf8(clipboard.GetText()), "大通西");
}

}  // namespace zelmora::test
