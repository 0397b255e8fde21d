// The clipboard auto-search of the main window and its 500 ms timer, on a clipboard whose
// every write is a change (the window's own writes too), as on a desktop. Another program's
// copy is answered without a timer tick: only the pending zero-time calls run.

#include "app/links/auto_search.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "app/qt_services/clipboard_watcher.h"
#include "app/qt_services/platform_services.h"
#include "app/windows/auto_search_panel.h"
#include "platform/clipboard_watcher.h"
#include "text/encoding.h"
#include "window_fixture.h"

namespace zelmora::test {

namespace {

const char* const kLayoutIni =
    "[Copy]\r\nYHiphon=0\r\nCopyitem0=郵便番号\r\nCopyitem1=TABキー(Excel等で有効)\r\n"
    "Copyitem2=都道府県名\r\nCopyitem3=市町村名\r\nCopyitem4=町域\r\n";

class AutoSearchTest : public WatchedClipboardTest {
  protected:
    void OpenWindow(const std::string& ini = kLayoutIni) {
        Open(true, ini);
        Auto().beep = [this] { ++beeps; };
        Auto().onSearched = [this](int, const QString&) { ++searches; };
    }
    app::TAutoSearch& Auto() { return window->AutoSearch(); }
    app::TAutoSearchPanel& Panel() { return *Window<app::TAutoSearchPanel>("ppHenkan"); }
    template <typename T>
    T* PanelControl(const char* name) {
        return Control<T>(&Panel(), name);
    }
    QRadioButton* Kind(int kind) {
        const char* names[] = {"rbCodeToAddress", "rbAddressToCode", "rbLineMacro"};
        return PanelControl<QRadioButton>(names[kind]);
    }
    // Presses tbMacroC, chooses the kind (and the macro entry) and presses ＯＫ.
    void Start(int kind, int macroEntry = -1) {
        Window<QToolButton>("tbMacroC")->click();
        ASSERT_TRUE(Panel().isVisible());
        Kind(kind)->click();
        if (macroEntry >= 0) PanelControl<QComboBox>("cmbMacro")->setCurrentIndex(macroEntry);
        PanelControl<QPushButton>("btnOK")->click();
        ASSERT_FALSE(Panel().isVisible());
    }
    // Another program copies text (UTF-8); then the window's pending events run, but no tick.
    void Copy(const std::string& utf8) {
        watched.CopyInOtherProgram(Sjis(utf8));
        QCoreApplication::processEvents();
    }
    std::string Clip() { return Utf8(watched.GetText()); }
    void WriteMacro(const std::string& name, const std::string& utf8) {
        std::filesystem::create_directories(dir.Path() + "/Macro");
        dir.Write("Macro/" + name, Sjis(utf8));
    }

    int beeps = 0;
    int searches = 0;
};

}  // namespace

TEST_F(AutoSearchTest, TimerTickShowsTheCountBeforeItPollsTheCommandChannel) {
    Open();
    TypePostal("100");
    QString seenByPoll;
    int polls = 0;
    window->pollCommandChannel = [&] {
        ++polls;
        seenByPoll = Window<QLabel>("pnKensu")->text();
    };
    window->TimerTick();
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(seenByPoll, app::U("5 件"));
    QTest::qWait(1100);  // Timer1 itself runs the same tick
    EXPECT_GE(polls, 2);
}

TEST_F(AutoSearchTest, TheAnswerIsWrittenOnceTheChangeHasBeenHandledWithoutATick) {
    OpenWindow();
    Start(0);
    int writes = watched.writes;
    watched.CopyInOtherProgram("100-0005");
    // Not from within the change report itself...
    EXPECT_EQ(Clip(), "100-0005");
    EXPECT_TRUE(Auto().CopyPending());
    // ...but by the next turn of the event loop, long before Timer1.
    QCoreApplication::processEvents();
    EXPECT_EQ(Clip(), "100-0005\t東京都千代田区丸の内");
    EXPECT_FALSE(Auto().CopyPending());
    window->TimerTick();  // nothing left for the tick to write
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(watched.writes, writes + 2);  // the copy and the answer
}

TEST_F(AutoSearchTest, PostalCodesInEverydayFormsAreAnsweredOnceWithTheLayoutText) {
    OpenWindow();
    Start(0);
    const char* const layout5 = "100-0005\t東京都千代田区丸の内";
    const char* const layout2 = "100-0002\t東京都千代田区皇居外苑";
    struct Case {
        const char* copied;
        const char* field;      // txtYubin afterwards
        const char* clipboard;  // afterwards
        int beeps;
    } cases[] = {
        {"100-0005", "100-0005", layout5, 0},
        {"1000002", "100-0002", layout2, 0},
        {"999-9999", "999-9999", "999-9999", 1},  // no entry
        {"１００－０００５", "100-0005", layout5, 0},
        {"〒100-0002", "100-0002", layout2, 0},
        {"100 0005", "100-0005", layout5, 0},
        {"1000002\r\n", "100-0002", layout2, 0},  // a spreadsheet cell
        {"〒100-0005 東京都千代田区丸の内", "100-0005", layout5, 0},
        // No code: nothing happens.
        {"100-00022", "100-0005", "100-00022", 0},  // eight digits
        {"TEL 045-100-0002", "100-0005", "TEL 045-100-0002", 0},
        {"10", "10 -", "10", 1},  // too short to search: no entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copied);
        Window<QTabWidget>("PageControl1")
            ->setCurrentIndex(2);  // the code's page comes to the front
        beeps = 0;
        int writes = watched.writes;
        Copy(c.copied);
        EXPECT_EQ(Window<app::TPostalEdit>("txtYubin")->text(), app::U(c.field));
        EXPECT_EQ(Window<QTabWidget>("PageControl1")->currentIndex(), 0);
        EXPECT_EQ(Clip(), c.clipboard);
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_FALSE(Auto().CopyPending());
        // The answer's own write was not taken as input.
        if (std::string(c.clipboard) != c.copied) {
            EXPECT_EQ(watched.writes, writes + 2);
        }
    }
}

TEST_F(AutoSearchTest, ACopyOfSeveralLinesIsAnsweredLineByLine) {
    OpenWindow();
    Start(0);
    // Every row keeps its place: no entry and no code give an empty line, several "*".
    Copy("100-0005\r\n999-9999\r\n\r\n100-0001\r\n〒100-0002\r\n");
    EXPECT_EQ(Clip(),
              "100-0005\t東京都千代田区丸の内\r\n\r\n\r\n*\r\n"
              "100-0002\t東京都千代田区皇居外苑");
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(beeps, 1);  // not every row was answered
    Copy("abc\r\ndef");
    EXPECT_EQ(Clip(), "abc\r\ndef");  // nothing to answer: the copy stays
    // The answer keeps the copy's own line ends (a Linux program's LF), as line macros do.
    Copy("100-0005\n999-9999\n100-0002\n");
    EXPECT_EQ(Clip(), "100-0005\t東京都千代田区丸の内\n\n100-0002\t東京都千代田区皇居外苑");

    Window<QToolButton>("tbMacroC")->click();
    Start(1);
    beeps = 0;
    Copy("東京都千代田区丸の内\n〒100-0002 東京都千代田区皇居外苑\n");
    EXPECT_EQ(Clip(), "100-0005\n100-0002");
    EXPECT_EQ(beeps, 0);

    // A long list (with its progress window) is answered whole.
    std::string list, answers;
    for (int i = 0; i < 45; ++i) {
        list += i % 2 ? "東京都千代田区丸の内\r\n" : "東京都千代田区皇居外苑\r\n";
        answers += std::string(i ? "\r\n" : "") + (i % 2 ? "100-0005" : "100-0002");
    }
    Copy(list);
    EXPECT_EQ(Clip(), answers);
}

TEST_F(AutoSearchTest, AnAddressIsAnsweredWithItsCodeAndANoHitOnlyBeeps) {
    OpenWindow();
    Start(1);
    Copy("東京都千代田区丸の内");
    EXPECT_EQ(Window<QTabWidget>("PageControl1")->currentIndex(), 3);
    EXPECT_EQ(Window<app::TRetEdit>("edAddress")->text(), app::U("東京都千代田区丸の内"));
    EXPECT_EQ(Clip(), "100-0005");  // the code as the grid shows it, hyphen and all
    EXPECT_EQ(searches, 1);
    Copy("東京都千代田区皇居外苑\r\n");  // a spreadsheet cell comes with a line end
    EXPECT_EQ(Clip(), "100-0002");
    Copy("〒100-0005 東京都千代田区丸の内");  // the code before the address is dropped
    EXPECT_EQ(Window<app::TRetEdit>("edAddress")->text(), app::U("東京都千代田区丸の内"));
    EXPECT_EQ(Clip(), "100-0005");
    Copy("大阪府大阪市北区梅田");
    EXPECT_EQ(searches, 4);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(dialogs.messages.empty());  // no "no hit" message while the switch is on
    EXPECT_EQ(Clip(), "大阪府大阪市北区梅田");
}

TEST_F(AutoSearchTest, AnEmptyLayoutEmptiesTheClipboardAndTheNextCopyStillCounts) {
    OpenWindow("[Copy]\r\nYHiphon=0\r\n");  // no copy items
    Start(0);
    Copy("100-0005");
    EXPECT_EQ(Clip(), "");
    Copy("100-0002");
    EXPECT_EQ(Window<app::TPostalEdit>("txtYubin")->text(), "100-0002");
    EXPECT_EQ(searches, 2);
}

TEST_F(AutoSearchTest, OkEmptiesTheClipboardSoThatItsTextIsNotSearched) {
    OpenWindow();
    watched.CopyInOtherProgram("100-0005");
    Start(0);
    window->TimerTick();
    EXPECT_EQ(watched.GetText(), "");
    EXPECT_EQ(Window<app::TPostalEdit>("txtYubin")->text(), "");
    EXPECT_EQ(searches, 0);
    EXPECT_TRUE(Window<QToolButton>("tbMacroC")->isChecked());
    EXPECT_TRUE(Window<QAction>("M_DoMacroC")->isChecked());
}

TEST_F(AutoSearchTest, TheWindowsOwnCopiesAreNeverInputAndTheSwitchStaysOn) {
    OpenWindow();
    Start(0);
    Copy("100-0005");  // answered: the grid has a row to copy
    ASSERT_EQ(searches, 1);
    window->activateWindow();  // the user turns to the window
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // 複写 and 切り取り in a field, the copy pop-up menu, and Ctrl+C in the grid.
    const char* const layout = "100-0005\t東京都千代田区丸の内";
    auto* edAddress = Window<app::TRetEdit>("edAddress");
    auto copies = std::vector<std::tuple<const char*, std::function<void()>, const char*>>{
        {"複写 in a field",
         [&] {
             Window<QTabWidget>("PageControl1")->setCurrentIndex(3);
             QCoreApplication::processEvents();
             edAddress->setText("1000002");
             edAddress->setFocus();
             ASSERT_EQ(QApplication::focusWidget(), edAddress);
             edAddress->selectAll();
             window->EditCopy();
         },
         "1000002"},
        {"切り取り in a field",
         [&] {
             edAddress->setText("1000001");
             edAddress->selectAll();
             window->EditCut();
         },
         "1000001"},
        {"郵便番号をコピー", [&] { Window<QAction>("M_Copy1")->trigger(); }, "100-0005"},
        {"まとめてコピー", [&] { Window<QAction>("M_Copy0")->trigger(); }, layout},
        {"Ctrl+C in the grid",
         [&] {
             Window<QAction>("M_Copy1")->trigger();
             Window<QWidget>("GR1")->setFocus();
             window->EditCopy();
         },
         layout},
    };
    for (auto& [what, copy, copied] : copies) {
        SCOPED_TRACE(what);
        copy();
        QCoreApplication::processEvents();
        window->TimerTick();
        EXPECT_EQ(Clip(), copied);  // the copy was made...
        EXPECT_EQ(searches, 1);     // ...and not searched
        EXPECT_FALSE(Auto().WatchSuspended());
        EXPECT_TRUE(Window<QToolButton>("tbMacroC")->isChecked());
    }
    Copy("100-0002");  // the user's next copy in another program is answered
    EXPECT_EQ(searches, 2);
    EXPECT_EQ(Clip(), "100-0002\t東京都千代田区皇居外苑");
}

TEST_F(AutoSearchTest, SwitchingOffOrTheBatchWindowStopsTheWatcher) {
    OpenWindow();
    Start(0);
    window->SuspendClipboardWatch();
    Copy("100-0005");
    EXPECT_EQ(searches, 0);
    window->RestoreClipboardWatch();  // what the batch window left is not taken
    EXPECT_EQ(searches, 0);
    Copy("100-0002");
    EXPECT_EQ(searches, 1);

    auto* tbMacroC = Window<QToolButton>("tbMacroC");
    tbMacroC->click();  // up: off
    EXPECT_FALSE(Window<QAction>("M_DoMacroC")->isChecked());
    window->SuspendClipboardWatch();
    window->RestoreClipboardWatch();  // stays off
    Copy("100-0005");
    EXPECT_EQ(searches, 1);

    Window<QAction>("M_DoMacroC")->trigger();  // the menu item opens the panel like the button
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_FALSE(tbMacroC->isChecked());  // shown up while the panel is open
    PanelControl<QPushButton>("btnCancel")->click();
    EXPECT_FALSE(tbMacroC->isChecked());
    EXPECT_FALSE(Window<QAction>("M_DoMacroC")->isChecked());
    Copy("100-0005");
    EXPECT_EQ(searches, 1);
}

TEST_F(AutoSearchTest, SeveralHitsBringTheWindowToTheFrontForTheUserToCopyARow) {
    OpenWindow();
    Start(0);
    QRect before = window->geometry();
    Copy("100-0001");  // the general and the business entry
    EXPECT_EQ(window->Count(), 2);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(Clip(), "100-0001");
    EXPECT_EQ(window->geometry(), before);
    EXPECT_TRUE(window->isActiveWindow());
    // The row the user copies from the grid is not taken as new input.
    SelectRow("100-0001");
    window->CopyToClipboard(address::kCopyCode);
    window->TimerTick();
    EXPECT_EQ(searches, 1);
    Copy("100-0005");
    EXPECT_EQ(searches, 2);
    // The copy right after several hits counts as every other.
    Copy("100-0001");
    Copy("100-0002");
    EXPECT_EQ(searches, 4);
    EXPECT_EQ(Clip(), "100-0002\t東京都千代田区皇居外苑");
}

TEST_F(AutoSearchTest, PanelRefusesOkWithoutAKindOrWithoutAMacro) {
    OpenWindow();
    Window<QToolButton>("tbMacroC")->click();
    PanelControl<QPushButton>("btnOK")->click();
    EXPECT_TRUE(Panel().isVisible());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().back(), "自動検索の種類を選んでください。");

    // No macro file: the message, and the kind chosen before comes back.
    Kind(1)->click();
    Kind(2)->click();
    EXPECT_EQ(Messages().back(), "定義された行マクロが見つかりません");
    EXPECT_TRUE(Kind(1)->isChecked());
    EXPECT_FALSE(Kind(2)->isChecked());
    EXPECT_EQ(Panel().Kind(), 1);
    EXPECT_FALSE(PanelControl<QComboBox>("cmbMacro")->isEnabled());

    WriteMacro("upper.lmc", "// 大文字にする\r\nbegin Line := UpperCase(Line); end.\r\n");
    WriteMacro("B.LMC", "// 何もしない\r\nbegin end.\r\n");
    Kind(2)->click();
    auto* list = PanelControl<QComboBox>("cmbMacro");
    EXPECT_TRUE(list->isEnabled());
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    entries.sort();
    EXPECT_EQ(entries, QStringList({app::U("B.LMC : // 何もしない"),
                                    app::U("UPPER.LMC : // 大文字にする")}));
    PanelControl<QPushButton>("btnOK")->click();
    EXPECT_EQ(Messages().back(), "実行する行マクロが指定されていません");
    EXPECT_TRUE(Panel().isVisible());
    Kind(0)->click();
    EXPECT_FALSE(list->isEnabled());
}

TEST_F(AutoSearchTest, ALineMacroConvertsTheCopiedLinesOnce) {
    OpenWindow();
    WriteMacro("upper.lmc", "// 大文字にする\r\nbegin Line := UpperCase(Line); end.\r\n");
    Window<QToolButton>("tbMacroC")->click();
    Kind(2)->click();
    PanelControl<QComboBox>("cmbMacro")->setCurrentIndex(0);
    PanelControl<QPushButton>("btnOK")->click();
    EXPECT_EQ(Auto().AutoSearchKind(), 2);
    EXPECT_EQ(Auto().AutoMacroName(), "upper.lmc");
    Copy("abc\r\ndef\r\nghi");
    EXPECT_EQ(Clip(), "ABC\r\nDEF\r\nGHI");
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(beeps, 0);
    Copy("xyz");  // the next copy is converted too
    EXPECT_EQ(Clip(), "XYZ");
    EXPECT_EQ(searches, 2);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(AutoSearchTest, ABrokenMacroSwitchesTheAutoSearchOffAfterItsFirstError) {
    OpenWindow();
    WriteMacro("broken.lmc", "// 壊れている\r\nbegin Line := Line + ; end.\r\n");
    Start(2, 0);
    Copy("abc\r\ndef");
    ASSERT_EQ(Messages().size(), 1u);
    // Which input line, what the interpreter says, and that the auto-search stopped.
    EXPECT_EQ(Messages().back().rfind("1行 でエラーが発生しました！\r", 0), 0u)
        << Messages().back();
    EXPECT_NE(Messages().back().find("文法エラー"), std::string::npos) << Messages().back();
    EXPECT_NE(Messages().back().find("自動検索を停止しました"), std::string::npos);
    EXPECT_EQ(Clip(), "abc\r\ndef");
    EXPECT_FALSE(Window<QToolButton>("tbMacroC")->isChecked());
    EXPECT_FALSE(Window<QAction>("M_DoMacroC")->isChecked());
    EXPECT_FALSE(watched.Enabled());
    Copy("ghi");  // later copies in other programs pop no box
    window->TimerTick();
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(searches, 1);
}

TEST_F(AutoSearchTest, AMissingMacroIsReportedAndTheNextCopyIsStillHandled) {
    OpenWindow();
    WriteMacro("upper.lmc", "// 大文字にする\r\nbegin Line := UpperCase(Line); end.\r\n");
    Start(2, 0);
    std::filesystem::remove(dir.Path() + "/Macro/upper.lmc");
    Copy("abc");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages().back().rfind("該当のマクロファイルがありません。", 0), 0u);
    EXPECT_EQ(Clip(), "abc");
    Copy("def");
    EXPECT_EQ(searches, 2);
}

}  // namespace zelmora::test

namespace zelmora::test {

TEST_F(AutoSearchTest, TheBatchWindowKeepsTheWatcherOffWhileItIsOpen) {
    OpenWindow();
    Start(0);
    ASSERT_TRUE(watched.Enabled());
    bool offWhileOpen = false;
    QTimer::singleShot(0, [&] {
        QWidget* batch = QApplication::activeModalWidget();
        offWhileOpen = batch && !watched.Enabled();
        if (batch) batch->close();
    });
    Window<QToolButton>("tbMacro")->click();
    EXPECT_TRUE(offWhileOpen);
    EXPECT_TRUE(watched.Enabled());
    EXPECT_EQ(searches, 0);
}

}  // namespace zelmora::test

namespace zelmora::test {

TEST_F(AutoSearchTest, BadInputIsSearchedOnceWithoutHarm) {
    OpenWindow();
    Start(0);
    Copy(std::string(1 << 20, '1'));  // a megabyte of digits is no code
    Copy("\x01\x02\x7f binary");
    EXPECT_EQ(Window<app::TPostalEdit>("txtYubin")->text(), "");
    EXPECT_EQ(searches, 0);
    EXPECT_EQ(beeps, 0);

    Window<QToolButton>("tbMacroC")->click();
    Start(1);
    std::string huge;
    for (int i = 0; i < 200000; ++i) huge += "あいうえお";
    Copy(huge);  // the address field holds its 80 characters
    EXPECT_EQ(Window<app::TRetEdit>("edAddress")->text().size(), 80);
    EXPECT_EQ(searches, 1);
    EXPECT_TRUE(Clip() == huge);  // no hit: the user's text stays
}

TEST_F(AutoSearchTest, ACopyWhileALineMacroRunsIsReplacedByTheConversion) {
    OpenWindow();
    WriteMacro("upper.lmc", "// 大文字にする\r\nbegin Line := UpperCase(Line); end.\r\n");
    Start(2, 0);
    std::string lines;
    for (int i = 0; i < 300; ++i) lines += "line\r\n";
    // The progress window lets events through (as the program's pump does): another
    // program copies then.
    app::QtMessagePump pump;
    platform::ScopedMessagePump pumpScope(pump);
    bool copiedDuringRun = false;
    QTimer::singleShot(0, [&] {
        copiedDuringRun = searches == 1 && !watched.Enabled();
        watched.CopyInOtherProgram("100-0005");
    });
    Copy(lines);
    EXPECT_TRUE(copiedDuringRun);
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(watched.GetText().substr(0, 10), "LINE\r\nLINE");
    Copy("abc");
    EXPECT_EQ(Clip(), "ABC");
    EXPECT_EQ(searches, 2);
}

}  // namespace zelmora::test

namespace zelmora::test {

namespace {

// The watcher of a desktop that does not tell about other programs' copies.
class DeafWatcher : public platform::FakeWatchedClipboard {
  public:
    bool Available() const override { return false; }
};

}  // namespace

TEST_F(WindowTest, WithoutAWorkingWatcherTheSwitchIsOffWithAHint) {
    DeafWatcher deaf;
    app::SetCurrentClipboardWatcher(&deaf);
    Open();
    EXPECT_FALSE(Window<QToolButton>("tbMacroC")->isEnabled());
    EXPECT_FALSE(Window<QAction>("M_DoMacroC")->isEnabled());
    EXPECT_TRUE(Window<QToolButton>("tbMacroC")->toolTip().contains("Wayland"));
    EXPECT_TRUE(Window<QToolButton>("tbMacro")->isEnabled());  // the batch window does not need it
    window.reset();
    app::SetCurrentClipboardWatcher(nullptr);
}

}  // namespace zelmora::test
