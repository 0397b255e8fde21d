// The batch conversion window and the line-macro editor: their lists, the checks before a
// conversion, the four conversions through the window, and saving and switching macros.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTextBlock>
#include <QTimer>

#include "app/qt_services/platform_services.h"
#include "app/windows/batch_dialog.h"
#include "app/windows/macro_edit_dialog.h"
#include "app/windows/progress_window.h"
#include "platform/file_dialogs.h"
#include "platform/message_pump.h"
#include "window_fixture.h"

namespace zelmora::test {

namespace {

using app::TDlgDoMacro;
using app::TDlgMacroEdit;
using Outcome = linemacro::ConversionResult::Outcome;

// Numbers every line: "1:a", "2:b" ...
const char* const kNumbering =
    "// 行番号を付けます\r\nBEGIN\r\n  Line := IntToStr(LINENO) + ':' + Line;\r\nEND.\r\n";
// A syntax error on line 3.
const char* const kBroken = "// 壊れたマクロ\r\nBEGIN\r\n  Line := ;\r\nEND.\r\n";

// Fixture for both macro windows: each test gets a Macro folder inside the program folder holding
// NUMBER.LMC, and file dialogs that record what is shown and answer from a queue.
class MacroWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        macroDir = dir.Path() + "/Macro";
        mkdir(macroDir.c_str(), 0755);
        // NUMBER.LMC is the macro most tests run; it turns each line into its number, a colon and
        // the line.
        WriteMacro("NUMBER.LMC", kNumbering);
    }
    // Macro files are stored in Shift_JIS, so the UTF-8 text is converted before it is written.
    void WriteMacro(const std::string& name, const std::string& utf8) const {
        dir.Write("Macro/" + name, Sjis(utf8));
    }
    // Returns the raw Shift_JIS bytes; compare with Sjis(...) wherever the text is not ASCII.
    std::string ReadMacro(const std::string& name) const { return dir.Read("Macro/" + name); }
    bool MacroExists(const std::string& name) const {
        return access((macroDir + "/" + name).c_str(), F_OK) == 0;
    }

    // Showing the window fills its macro list, and in an empty folder installs the default macros,
    // so Choose works only after this.
    std::unique_ptr<TDlgDoMacro> Batch() {
        auto batch = std::make_unique<TDlgDoMacro>(session);
        batch->show();
        return batch;
    }
    // Selects the row at the index the file has in Macros(), relying on the list and Macros()
    // being in the same order; an unknown name leaves the selection as it was.
    static void Choose(TDlgDoMacro& batch, const std::string& fileName) {
        for (size_t i = 0; i < batch.Macros().size(); ++i)
            if (batch.Macros()[i].fileName == fileName)
                Control<QListWidget>(&batch, "lstMacro")->setCurrentRow(static_cast<int>(i));
    }
    // An empty name opens the editor on its new-macro entry; line is the macro line the cursor
    // goes to, counted from 1.
    std::unique_ptr<TDlgMacroEdit> Editor(const std::string& preselected = "", int line = 0) {
        auto editor = std::make_unique<TDlgMacroEdit>(preselected, line);
        editor->show();
        return editor;
    }
    static QStringList Items(const QComboBox* box) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        return items;
    }

    std::string macroDir;
    // fileDialogs is declared before its scope member, so it is built before the scope installs it
    // and destroyed after the scope ends.
    platform::FakeFileDialogs fileDialogs;
    platform::ScopedFileDialogs fileDialogsScope{fileDialogs};
};

// Names are listed upper-cased and sorted, each with its first line, whatever the case of the
// extension; notes.txt is left out as it is not a .lmc file.
TEST_F(MacroWindowTest, BothWindowsListTheMacroFilesSortedWithUpperCaseNames) {
    WriteMacro("b.lmc", "// 二番目\r\nBEGIN END.\r\n");
    WriteMacro("a.Lmc", "// 一番目\r\nBEGIN END.\r\n");
    WriteMacro("notes.txt", "not a macro\r\n");
    auto batch = Batch();
    QStringList batchItems;
    for (int i = 0; i < Control<QListWidget>(batch.get(), "lstMacro")->count(); ++i)
        batchItems << Control<QListWidget>(batch.get(), "lstMacro")->item(i)->text();
    EXPECT_EQ(batchItems, (QStringList{"A.LMC : // 一番目", "B.LMC : // 二番目",
                                       "NUMBER.LMC : // 行番号を付けます"}));
    // The editor's combo adds a new-macro entry at index 0 and starts on it with an empty text.
    auto editor = Editor();
    EXPECT_EQ(Items(Control<QComboBox>(editor.get(), "cmbMacro")),
              (QStringList{" ---- 新規マクロ ----", "A.LMC : // 一番目", "B.LMC : // 二番目",
                           "NUMBER.LMC : // 行番号を付けます"}));
    EXPECT_EQ(Control<QComboBox>(editor.get(), "cmbMacro")->currentIndex(), 0);
    EXPECT_TRUE(Control<app::TMacroMemo>(editor.get(), "Memo1")->toPlainText().isEmpty());
}

TEST_F(MacroWindowTest, AnEmptyMacroFolderReceivesTheDefaultMacros) {
    // Removing NUMBER.LMC empties the folder; showing the batch window then installs three macros,
    // ADR2ZIP.LMC first.
    unlink((macroDir + "/NUMBER.LMC").c_str());
    auto batch = Batch();
    ASSERT_EQ(Control<QListWidget>(batch.get(), "lstMacro")->count(), 3);
    EXPECT_TRUE(Control<QListWidget>(batch.get(), "lstMacro")
                    ->item(0)
                    ->text()
                    .startsWith("ADR2ZIP.LMC : //"));
}

TEST_F(MacroWindowTest, EachModeShowsItsRowsAndSwitchingBackKeepsTheTexts) {
    struct Case {
        int tab;
        const char *source, *target;
        bool sourceBox, targetBox;
    };
    // Tab 0 is file to file, 1 clipboard to clipboard, 2 clipboard to file, 3 file to clipboard; a
    // box and its browse button show only for a file side.
    const Case cases[] = {
        {0, "変換元のファイル", "変換結果のファイル", true, true},
        {1, "変換元 ＝ クリップボード", "変換先 ＝ クリップボード", false, false},
        {2, "変換元 ＝ クリップボード", "変換結果のファイル", false, true},
        {3, "変換元のファイル", "変換先 ＝ クリップボード", true, false},
    };
    auto batch = Batch();
    auto* TabControl1 = Control<QTabBar>(batch.get(), "TabControl1");
    // The tab caption is in half-width katakana and compared as is.
    EXPECT_EQ(TabControl1->tabText(1), "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ→ｸﾘｯﾌﾟﾎﾞｰﾄﾞ");
    auto* edSource = Control<QLineEdit>(batch.get(), "edSource");
    edSource->setText("/data/in.txt");
    auto* edTarget = Control<QLineEdit>(batch.get(), "edTarget");
    edTarget->setText("/data/out.txt");
    for (const auto& c : cases) {
        TabControl1->setCurrentIndex(c.tab);
        EXPECT_EQ(Control<QLabel>(batch.get(), "lblSource")->text(), QString::fromUtf8(c.source))
            << c.tab;
        EXPECT_EQ(Control<QLabel>(batch.get(), "lblTarget")->text(), QString::fromUtf8(c.target))
            << c.tab;
        EXPECT_EQ(edSource->isVisible(), c.sourceBox) << c.tab;
        EXPECT_EQ(Control<QPushButton>(batch.get(), "btnSource")->isVisible(), c.sourceBox)
            << c.tab;
        EXPECT_EQ(edTarget->isVisible(), c.targetBox) << c.tab;
        EXPECT_EQ(Control<QPushButton>(batch.get(), "btnTarget")->isVisible(), c.targetBox)
            << c.tab;
    }
    // Hiding the boxes on a clipboard tab does not clear them: back on tab 0 both paths are still
    // there.
    TabControl1->setCurrentIndex(1);
    TabControl1->setCurrentIndex(0);
    EXPECT_TRUE(edSource->isVisible() && edTarget->isVisible());
    EXPECT_EQ(edSource->text(), "/data/in.txt");
    EXPECT_EQ(edTarget->text(), "/data/out.txt");
}

TEST_F(MacroWindowTest, StartChecksComeInOrderAndStopTheRun) {
    struct Case {
        int tab;
        bool macro;
        const char *source, *target, *clipboard;
        const char* message;
    };
    const char* noMacro = "実行する行マクロを選んでください。";
    const char* noSource = "変換元のファイルを指定してください。";
    const char* noTarget = "変換結果のファイルを指定してください。";
    const char* noClip = "クリップボードに変換元のデータがありません。";
    // One click reports only one failed check and starts nothing; a missing macro comes before
    // everything, and a missing source before a missing target.
    const Case cases[] = {
        {0, false, "", "", "", noMacro},       {0, true, "", "", "x", noSource},
        {0, true, "in.txt", "", "", noTarget}, {1, false, "", "", "", noMacro},
        {1, true, "", "", "", noClip},         {2, true, "", "", "x", noTarget},
        {2, true, "", "out.txt", "", noClip},  {3, true, "", "out.txt", "x", noSource},
    };
    for (const auto& c : cases) {
        dialogs.messages.clear();
        // The clipboard is set before each case's window is made.
        clipboard.SetText(c.clipboard);
        auto batch = Batch();
        Control<QTabBar>(batch.get(), "TabControl1")->setCurrentIndex(c.tab);
        if (c.macro) Choose(*batch, "NUMBER.LMC");
        Control<QLineEdit>(batch.get(), "edSource")->setText(QString::fromUtf8(c.source));
        Control<QLineEdit>(batch.get(), "edTarget")->setText(QString::fromUtf8(c.target));
        QTest::mouseClick(Control<QPushButton>(batch.get(), "btnStart"), Qt::LeftButton);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.tab << " " << c.message;
        // The run never starts, and the window stays open after the message.
        EXPECT_EQ(batch->LastResult().outcome, Outcome::NotStarted);
        EXPECT_TRUE(batch->isVisible());
    }
}

TEST_F(MacroWindowTest, TheFourConversionsRunTheChosenMacro) {
    struct Case {
        int tab;
        const char *clipboardIn, *clipboardOut, *fileOut;
    };
    // The source file has three lines; the clipboard two (an empty line vanishes).
    const Case cases[] = {
        {0, "", "", "1:a\r\n2:\r\n3:c\r\n"},
        {1, "x\r\n\r\ny", "1:x\r\n2:y", nullptr},
        {2, "x\r\ny", "x\r\ny", "1:x\r\n2:y\r\n"},
        {3, "old", "1:a\r\n2:\r\n3:c", nullptr},
    };
    // in.txt has three lines, the second empty; a file source keeps the empty line (1:a, 2:, 3:c),
    // while a clipboard source drops it (x, , y becomes 1:x, 2:y), and clipboard results end with
    // no final line break.
    dir.Write("in.txt", "a\r\n\r\nc\r\n");
    for (const auto& c : cases) {
        // out.txt is removed each round so that, for a clipboard target, its absence shows the run
        // wrote no file.
        unlink(dir.File("out.txt").c_str());
        clipboard.SetText(c.clipboardIn);
        auto batch = Batch();
        Control<QTabBar>(batch.get(), "TabControl1")->setCurrentIndex(c.tab);
        Choose(*batch, "NUMBER.LMC");
        Control<QLineEdit>(batch.get(), "edSource")
            ->setText(QString::fromStdString(dir.File("in.txt")));
        Control<QLineEdit>(batch.get(), "edTarget")
            ->setText(QString::fromStdString(dir.File("out.txt")));
        batch->StartConversion();
        EXPECT_EQ(batch->LastResult().outcome, Outcome::Completed) << c.tab;
        // Tab 2 leaves the clipboard as it was; tab 3 replaces "old" with the converted lines.
        EXPECT_EQ(clipboard.GetText(), c.clipboardOut) << c.tab;
        if (c.fileOut)
            EXPECT_EQ(dir.Read("out.txt"), c.fileOut) << c.tab;
        else
            EXPECT_EQ(access(dir.File("out.txt").c_str(), F_OK), -1) << c.tab;
        EXPECT_TRUE(Messages().empty()) << Messages().front();
        // The window stays open and usable for a further run.
        EXPECT_TRUE(batch->isVisible());
        EXPECT_TRUE(Control<QPushButton>(batch.get(), "btnStart")->isEnabled());
    }
}

// A line that the file's encoding cannot read stops the run at that line; what was converted
// before stays, in the same encoding. The window says why in Japanese, by the line's number,
// and names no command-line option.
TEST_F(MacroWindowTest, ALineThatCannotBeReadIsReportedByItsNumber) {
    // Each input breaks on its third line: a character Shift_JIS cannot hold in a file with no
    // BOM, and bytes that are not UTF-8 in a file with a UTF-8 BOM.
    struct Case {
        const char* input;
        const char* reason;  // after "ファイル <path> の 3 行目"
        const char* output;
    };
    const Case cases[] = {
        {"a\nb\n\xF0\x9F\x98\x80\nc\n", "に、Shift_JIS で表せない文字 (U+1F600) があります。",
         "1:a\n2:b\n"},
        {"\xEF\xBB\xBF"
         "a\nb\n\xFF\xFE\nc\n",
         "を UTF-8 (BOM付き) "
         "として読めません。\r文字コードの異なるファイルか、壊れたファイルです。",
         "\xEF\xBB\xBF"
         "1:a\n2:b\n"},
    };
    for (const auto& c : cases) {
        dir.Write("in.txt", c.input);
        dialogs.messages.clear();
        auto batch = Batch();
        Choose(*batch, "NUMBER.LMC");
        Control<QLineEdit>(batch.get(), "edSource")
            ->setText(QString::fromStdString(dir.File("in.txt")));
        Control<QLineEdit>(batch.get(), "edTarget")
            ->setText(QString::fromStdString(dir.File("out.txt")));
        batch->StartConversion();
        EXPECT_EQ(batch->LastResult().outcome, Outcome::Failed) << c.reason;
        ASSERT_EQ(Messages().size(), 1u) << c.reason;
        // The message gives the count of lines reached, 3, then the path, the line number and the
        // reason.
        EXPECT_EQ(Messages().front(), "3行 でエラーが発生しました！\rファイル " +
                                          dir.File("in.txt") + " の 3 行目" + c.reason);
        // The two lines converted before the error stay, with the input's LF breaks, and the BOM
        // is kept in the second case.
        EXPECT_EQ(dir.Read("out.txt"), c.output) << c.reason;
    }
}

TEST_F(MacroWindowTest, FileNamesAreTakenAgainstTheCurrentFolder) {
    dir.Write("in.txt", "a\r\n");
    // getcwd with a null buffer allocates the path, hence the free; the folder is changed back
    // before the checks so that later tests run in the folder they started in.
    char* previous = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    auto batch = Batch();
    Choose(*batch, "NUMBER.LMC");
    Control<QLineEdit>(batch.get(), "edSource")->setText("in.txt");
    // Bare names, taken against the current folder, which is now dir.
    Control<QLineEdit>(batch.get(), "edTarget")->setText("out.txt");
    batch->StartConversion();
    EXPECT_EQ(chdir(previous), 0);
    free(previous);
    EXPECT_EQ(dir.Read("out.txt"), "1:a\r\n");
}

// A path ending in a slash names a folder: the run is refused with a does-not-exist message and no
// output file is made.
TEST_F(MacroWindowTest, ASourceEndingInASlashNamesNoFile) {
    auto batch = Batch();
    Choose(*batch, "NUMBER.LMC");
    Control<QLineEdit>(batch.get(), "edSource")->setText(QString::fromStdString(dir.Path() + "/"));
    Control<QLineEdit>(batch.get(), "edTarget")
        ->setText(QString::fromStdString(dir.File("out.txt")));
    batch->StartConversion();
    EXPECT_EQ(Messages(), std::vector<std::string>{"ファイル " + dir.Path() + "/ が存在しません"});
    EXPECT_EQ(access(dir.File("out.txt").c_str(), F_OK), -1);
}

TEST_F(MacroWindowTest, BrowseButtonsStartFromTheBoxAndFillIt) {
    auto batch = Batch();
    Control<QLineEdit>(batch.get(), "edSource")->setText("/data/in.txt");
    Control<QLineEdit>(batch.get(), "edTarget")->setText("/data/out.txt");
    // Answers are taken in order: the source dialog gets a path, the target dialog is cancelled.
    fileDialogs.answers = {std::string("/data/other.txt"), std::nullopt};
    QTest::mouseClick(Control<QPushButton>(batch.get(), "btnSource"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(batch.get(), "btnTarget"), Qt::LeftButton);
    ASSERT_EQ(fileDialogs.shown.size(), 2u);
    EXPECT_FALSE(fileDialogs.shown[0].save);
    EXPECT_EQ(fileDialogs.shown[0].initialPath, "/data/in.txt");
    EXPECT_TRUE(fileDialogs.shown[1].save);  // the save dialog asks before replacing
    EXPECT_EQ(fileDialogs.shown[1].initialPath, "/data/out.txt");
    EXPECT_EQ(Control<QLineEdit>(batch.get(), "edSource")->text(), "/data/other.txt");
    EXPECT_EQ(Control<QLineEdit>(batch.get(), "edTarget")->text(),
              "/data/out.txt");  // cancelled: unchanged
}

TEST_F(MacroWindowTest, AfterAMacroErrorTheEditorOpensOnItsLine) {
    WriteMacro("BROKEN.LMC", kBroken);
    dir.Write("in.txt", "a\r\nb\r\n");
    auto batch = Batch();
    std::vector<std::pair<std::string, int>> opened;
    // Replacing the hook records what the editor would be opened on.
    batch->openEditor = [&](const std::string& name, int line) { opened.emplace_back(name, line); };
    auto* btnEdit = Control<QPushButton>(batch.get(), "btnEdit");
    EXPECT_FALSE(btnEdit->isEnabled());
    Choose(*batch, "BROKEN.LMC");
    Control<QLineEdit>(batch.get(), "edSource")
        ->setText(QString::fromStdString(dir.File("in.txt")));
    Control<QLineEdit>(batch.get(), "edTarget")
        ->setText(QString::fromStdString(dir.File("out.txt")));
    batch->StartConversion();
    // The input line, then the interpreter's words and the macro line to mend.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("1行 でエラーが発生しました！\r", 0), 0u) << Messages()[0];
    EXPECT_NE(Messages()[0].find("（マクロの 3 行目）"), std::string::npos) << Messages()[0];
    // The target file is created even though the first input line failed.
    EXPECT_EQ(access(dir.File("out.txt").c_str(), F_OK), 0);  // it exists, empty
    EXPECT_EQ(dir.Read("out.txt"), "");
    QTest::mouseClick(btnEdit, Qt::LeftButton);
    Choose(*batch, "NUMBER.LMC");
    QTest::mouseClick(btnEdit, Qt::LeftButton);
    EXPECT_EQ(opened,
              (std::vector<std::pair<std::string, int>>{{"BROKEN.LMC", 3}, {"NUMBER.LMC", 0}}));

    auto editor = Editor("BROKEN.LMC", 3);
    EXPECT_EQ(Control<QComboBox>(editor.get(), "cmbMacro")->currentText(),
              "BROKEN.LMC : // 壊れたマクロ");
    EXPECT_EQ(Control<app::TMacroMemo>(editor.get(), "Memo1")->textCursor().blockNumber(), 2);
    EXPECT_FALSE(Control<QPushButton>(editor.get(), "btnSave")->isEnabled());
}

TEST_F(MacroWindowTest, ProgressWindowShowsWhileTheWindowIsDisabledAndCancelStops) {
    // Each line takes a while, so that the run is still going when the cancel comes,
    // however fast the machine (the window is pumped at most every 20 ms).
    WriteMacro("SLOW.LMC",
               "// 遅い行番号\r\nVAR\r\n  i, s : Integer;\r\nBEGIN\r\n  s := 0;\r\n"
               "  FOR i := 1 TO 20000 DO s := s + i;\r\n"
               "  Line := IntToStr(LINENO) + ':' + Line;\r\nEND.\r\n");
    // 2000 lines with a 20000-pass loop each keep the run going long enough for the cancel to
    // arrive.
    std::string lines;
    for (int i = 0; i < 2000; ++i) lines += "line\r\n";
    dir.Write("in.txt", lines);
    // A real Qt pump, so the poll timer fires while StartConversion is running.
    app::QtMessagePump pump;
    platform::ScopedMessagePump pumpScope(pump);
    auto batch = Batch();
    Choose(*batch, "SLOW.LMC");
    // Tab 3 reads the file and writes the clipboard, so no target name is needed.
    Control<QTabBar>(batch.get(), "TabControl1")->setCurrentIndex(3);  // file to clipboard
    Control<QLineEdit>(batch.get(), "edSource")
        ->setText(QString::fromStdString(dir.File("in.txt")));
    bool sawProgress = false, startDisabled = false;
    // Every millisecond the timer looks for the progress window with its cancel button and a
    // processed count, then records the batch window's state and cancels.
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* progress = batch->findChild<app::TQtMsgBox*>();
        if (!progress || !progress->isVisible() ||
            !Control<QPushButton>(progress, "btnCancelProgress")->isVisible())
            return;
        // Cancel once some lines are done, as their count shows.
        if (!Control<QLabel>(progress, "lblProgress")
                 ->text()
                 .contains(QString::fromUtf8("処理済み")))
            return;
        sawProgress = true;
        startDisabled = !Control<QPushButton>(batch.get(), "btnStart")->isEnabled() &&
                        !Control<QListWidget>(batch.get(), "lstMacro")->isEnabled();
        // reject() is tried during the run; the window is checked after the run to be still
        // visible.
        batch->reject();  // refused while running
        QTest::mouseClick(Control<QPushButton>(progress, "btnCancelProgress"), Qt::LeftButton);
        poll.stop();
    });
    poll.start();
    batch->StartConversion();
    EXPECT_TRUE(sawProgress);
    EXPECT_TRUE(startDisabled);
    EXPECT_EQ(batch->LastResult().outcome, Outcome::Cancelled);
    // Fewer than the 2000 lines were done, so the cancel stopped the run partway.
    EXPECT_LT(batch->LastResult().lines, 2000);
    EXPECT_TRUE(batch->isVisible());
    EXPECT_TRUE(Control<QPushButton>(batch.get(), "btnStart")->isEnabled());
    // The lines converted before the cancel are on the clipboard.
    EXPECT_EQ(clipboard.GetText().substr(0, 7), "1:line\r");
}

TEST_F(MacroWindowTest, ALoopingMacroDoesNotPumpTheWindowAtEveryPass) {
    // 100000 passes within one line; the sum of 1 to 100000 is 100000 × 100001 / 2 = 5000050000,
    // the clipboard's result.
    WriteMacro("LOOP.LMC",
               "// loop\r\nVAR\r\n  i, s : Integer;\r\nBEGIN\r\n  s := 0;\r\n"
               "  FOR i := 1 TO 100000 DO s := s + i;\r\n  Line := IntToStr(s);\r\nEND.\r\n");
    platform::FakeMessagePump pump;
    platform::ScopedMessagePump pumpScope(pump);
    clipboard.SetText("a");
    auto batch = Batch();
    Control<QTabBar>(batch.get(), "TabControl1")->setCurrentIndex(1);
    Choose(*batch, "LOOP.LMC");
    batch->StartConversion();
    EXPECT_EQ(clipboard.GetText(), "5000050000");
    // The interpreter offers a pump at every pass; the window takes a few of them.
    EXPECT_GE(pump.calls, 1);
    // Between 1 and 999 pump calls, against 100000 offered passes, shows the window lets only some
    // through.
    EXPECT_LT(pump.calls, 1000);
}

TEST_F(MacroWindowTest, TheMainWindowOpensTheBatchWindowOnItsFirstTabWithTheWatcherOff) {
    Open();
    EXPECT_TRUE(Window<QToolButton>("tbMacro")->isEnabled());
    EXPECT_TRUE(Window<QAction>("M_DoMacro")->isEnabled());
    EXPECT_TRUE(Window<QAction>("M_MacroEdit")->isEnabled());
    std::vector<std::string> seen;
    // The batch window is modal, so inspect runs from a timer inside its loop, notes the tab it
    // opened on, moves it to tab 2 and closes the window.
    auto inspect = [&] {
        auto* batch = qobject_cast<TDlgDoMacro*>(QApplication::activeModalWidget());
        if (!batch) return;
        seen.push_back(std::to_string(Control<QTabBar>(batch, "TabControl1")->currentIndex()));
        Control<QTabBar>(batch, "TabControl1")->setCurrentIndex(2);
        batch->reject();
    };
    // Opened twice: the second time starts on tab 0 again, although the first was left on tab 2.
    for (int i = 0; i < 2; ++i) {
        QTimer::singleShot(50, inspect);
        QTest::mouseClick(Window<QToolButton>("tbMacro"), Qt::LeftButton);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "0"}));

    // ShowDoMacro calls suspend before the window opens and restore after it closes.
    app::WatcherHooks hooks{[&] { seen.push_back("suspend"); }, [&] { seen.push_back("restore"); }};
    seen.clear();
    QTimer::singleShot(50, inspect);
    app::ShowDoMacro(window.get(), session, hooks);
    EXPECT_EQ(seen, (std::vector<std::string>{"suspend", "0", "restore"}));
}

TEST_F(MacroWindowTest, SavingANewMacroAsksForANameAndTheExtension) {
    struct Case {
        const char* name;
        std::deque<platform::Answer> answers;
        std::vector<std::string> questions;
        const char* written;  // nullptr: nothing written
    };
    const std::string extension =
        "行マクロの拡張子は \".LMC\" です。\r拡張子を変更してよろしいですか？";
    // test gets .LMC added; test.lmc asks about the extension and on Yes is saved as test.LMC;
    // test.txt refused with No writes nothing; 住所.LMC already has the extension and asks nothing.
    const Case cases[] = {
        {"test", {}, {}, "test.LMC"},
        {"test.lmc", {platform::Answer::Yes}, {extension}, "test.LMC"},
        {"test.txt", {platform::Answer::No}, {extension}, nullptr},
        {"住所.LMC", {}, {}, "住所.LMC"},
    };
    for (const auto& c : cases) {
        for (const char* name : {"test.LMC", "test.lmc", "住所.LMC"})
            unlink((macroDir + "/" + name).c_str());
        dialogs.messages.clear();
        dialogs.inputs.clear();
        dialogs.messageAnswers = c.answers;
        // After a refused write the name box comes again; cancelling it ends the save.
        dialogs.inputAnswers = {Sjis(c.name), std::nullopt};
        auto editor = Editor();
        QTest::keyClicks(Control<app::TMacroMemo>(editor.get(), "Memo1"), "BEGIN END.");
        ASSERT_TRUE(Control<QPushButton>(editor.get(), "btnSave")->isEnabled());
        QTest::mouseClick(Control<QPushButton>(editor.get(), "btnSave"), Qt::LeftButton);
        EXPECT_EQ(Messages(), c.questions) << c.name;
        ASSERT_FALSE(dialogs.inputs.empty());
        // The caption is held in Shift_JIS; Utf8 converts it back for the comparison.
        EXPECT_EQ(Utf8(dialogs.inputs[0].caption), "マクロの名前指定");
        if (c.written) {
            EXPECT_EQ(ReadMacro(c.written), "BEGIN END.\r\n") << c.name;
            EXPECT_FALSE(Control<QPushButton>(editor.get(), "btnSave")->isEnabled());
            // The list shows it; the new-macro entry stays current, so a save asks again.
            std::string upper = c.written == std::string("test.LMC") ? "TEST.LMC" : c.written;
            EXPECT_TRUE(Items(Control<QComboBox>(editor.get(), "cmbMacro"))
                            .contains(QString::fromStdString(upper + " : BEGIN END.")));
            EXPECT_EQ(editor->CurrentEntry(), 0);
            // After Yes, nothing is left under the lower-case extension.
            EXPECT_FALSE(MacroExists("test.lmc"));
        } else {
            EXPECT_FALSE(MacroExists("test.LMC"));
            EXPECT_TRUE(Control<QPushButton>(editor.get(), "btnSave")->isEnabled());
        }
    }
}

TEST_F(MacroWindowTest, SavingOverAnExistingMacroAsksFirst) {
    WriteMacro("old.lmc", "// 古い\r\nBEGIN END.\r\n");
    for (platform::Answer answer : {platform::Answer::No, platform::Answer::Yes}) {
        dialogs.messages.clear();
        dialogs.messageAnswers = {answer};
        auto editor = Editor("old.lmc");
        // The editor shows LF breaks and no final one, while the file holds CR LF.
        EXPECT_EQ(Control<app::TMacroMemo>(editor.get(), "Memo1")->toPlainText(),
                  "// 古い\nBEGIN END.");
        Control<app::TMacroMemo>(editor.get(), "Memo1")->moveCursor(QTextCursor::End);
        QTest::keyClick(Control<app::TMacroMemo>(editor.get(), "Memo1"), Qt::Key_Return);
        QTest::keyClicks(Control<app::TMacroMemo>(editor.get(), "Memo1"), "// x");
        QTest::mouseClick(Control<QPushButton>(editor.get(), "btnSave"), Qt::LeftButton);
        EXPECT_EQ(Messages(), std::vector<std::string>{
                                  "同じ名前のマクロが存在します。\r上書きしてよろしいですか？"});
        // The file keeps its own name: no second file in another letter case.
        EXPECT_FALSE(MacroExists("old.LMC"));
        EXPECT_EQ(ReadMacro("old.lmc"),
                  Sjis(answer == platform::Answer::Yes ? "// 古い\r\nBEGIN END.\r\n// x\r\n"
                                                       : "// 古い\r\nBEGIN END.\r\n"));
        // No leaves the edits unsaved, so Save stays enabled; Yes saves them and disables it.
        EXPECT_EQ(Control<QPushButton>(editor.get(), "btnSave")->isEnabled(),
                  answer == platform::Answer::No);
        EXPECT_EQ(Control<QComboBox>(editor.get(), "cmbMacro")->currentText(), "OLD.LMC : // 古い");
    }
}

TEST_F(MacroWindowTest, SwitchingWithUnsavedEditsAsksToSave) {
    WriteMacro("OTHER.LMC", "// 別\r\n");
    // No keeps the edits and the selection.
    dialogs.messageAnswers = {platform::Answer::No};
    auto editor = Editor("NUMBER.LMC");
    auto* Memo1 = Control<app::TMacroMemo>(editor.get(), "Memo1");
    QTest::keyClicks(Memo1, "edit ");
    auto* cmbMacro = Control<QComboBox>(editor.get(), "cmbMacro");
    // number is the NUMBER.LMC entry's index, which the refused switch must leave current.
    int number = cmbMacro->currentIndex();
    editor->ChooseEntry(cmbMacro->findText("OTHER.LMC : // 別"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"編集内容を保存しますか？"});
    EXPECT_EQ(cmbMacro->currentIndex(), number);
    EXPECT_EQ(editor->CurrentEntry(), number);
    EXPECT_TRUE(Memo1->toPlainText().startsWith("edit // 行番号"));
    EXPECT_TRUE(Control<QPushButton>(editor.get(), "btnSave")->isEnabled());

    // Yes saves (over the file, after the overwrite question) and then loads the other.
    dialogs.messages.clear();
    // Two Yes answers: one to save the edits, one to overwrite NUMBER.LMC.
    dialogs.messageAnswers = {platform::Answer::Yes, platform::Answer::Yes};
    editor->ChooseEntry(cmbMacro->findText("OTHER.LMC : // 別"));
    EXPECT_EQ(Messages().size(), 2u);
    EXPECT_EQ(ReadMacro("NUMBER.LMC").substr(0, 5), "edit ");
    EXPECT_EQ(cmbMacro->currentText(), "OTHER.LMC : // 別");
    EXPECT_EQ(Memo1->toPlainText(), "// 別");
    EXPECT_FALSE(Control<QPushButton>(editor.get(), "btnSave")->isEnabled());

    // Choosing the current entry again does nothing.
    dialogs.messages.clear();
    QTest::keyClicks(Memo1, "x");
    // The same index as the current one: no question, even with the unsaved x.
    editor->ChooseEntry(cmbMacro->currentIndex());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MacroWindowTest, ClosingWithUnsavedEditsAsks) {
    auto editor = Editor("NUMBER.LMC");
    QTest::keyClicks(Control<app::TMacroMemo>(editor.get(), "Memo1"), "x");
    // No to the close button's question keeps the window open; Yes to close() discards the edits,
    // so the file stays as written.
    dialogs.messageAnswers = {platform::Answer::No, platform::Answer::Yes};
    QTest::mouseClick(Control<QPushButton>(editor.get(), "btnClose"), Qt::LeftButton);
    EXPECT_TRUE(editor->isVisible());
    editor->close();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Messages(),
              (std::vector<std::string>(2, "編集内容を廃棄して終了してよろしいですか？")));
    EXPECT_EQ(ReadMacro("NUMBER.LMC"), Sjis(kNumbering));
}

TEST_F(MacroWindowTest, AMacroThatCannotBeReadLoadsAsAnEmptyText) {
    // A regular file whose read fails, even for root.
    ASSERT_EQ(symlink("/proc/self/mem", (macroDir + "/BAD.LMC").c_str()), 0);
    // The failed read gives an empty text and an empty description after the colon, with no
    // message.
    auto editor = Editor("BAD.LMC");
    EXPECT_EQ(Control<QComboBox>(editor.get(), "cmbMacro")->currentText(), "BAD.LMC : ");
    EXPECT_TRUE(Control<app::TMacroMemo>(editor.get(), "Memo1")->toPlainText().isEmpty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MacroWindowTest, AFolderThatCannotBeWrittenIsNamedAndTheTextKept) {
    struct Case {
        std::string folder;
        std::string reason;
    };
    std::string readOnly = dir.Path() + "/readonly";
    // 0555 lets the folder be read but not written.
    mkdir(readOnly.c_str(), 0555);
    const Case cases[] = {
        {dir.Path() + "/no/such/folder",
         "ファイルまたはフォルダーがありません: No such file or directory"},
        {readOnly, "アクセスする権限がありません: Permission denied"},
    };
    for (const auto& c : cases) {
        // ZELMO.INI's [Folder] Macro entry points the editor at the folder the case names.
        dir.Write("ZELMO.INI", "[Folder]\r\nMacro=" + c.folder + "\r\n");
        dialogs.messages.clear();
        dialogs.inputAnswers = {std::string("test"), std::nullopt};
        auto editor = Editor();
        QTest::keyClicks(Control<app::TMacroMemo>(editor.get(), "Memo1"), "BEGIN END.");
        // Save returns false; the message names the folder and the reason in Japanese followed by
        // the system's words, and the text stays for another try.
        EXPECT_FALSE(editor->Save());
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_NE(Messages()[0].find(c.folder), std::string::npos) << Messages()[0];
        EXPECT_NE(Messages()[0].find(c.reason), std::string::npos) << Messages()[0];
        EXPECT_EQ(Control<app::TMacroMemo>(editor.get(), "Memo1")->toPlainText(), "BEGIN END.");
        EXPECT_TRUE(Control<QPushButton>(editor.get(), "btnSave")->isEnabled());
    }
}

TEST_F(MacroWindowTest, NamesThatLeaveTheFolderAreRefused) {
    // Each name would put the file outside the macro folder or in a subfolder; none is written and
    // sub is not created.
    for (const char* name : {"../escape", "sub/escape", ".."}) {
        dialogs.messages.clear();
        dialogs.inputAnswers = {std::string(name), std::nullopt};
        auto editor = Editor();
        QTest::keyClicks(Control<app::TMacroMemo>(editor.get(), "Memo1"), "BEGIN END.");
        EXPECT_FALSE(editor->Save()) << name;
        EXPECT_EQ(Messages().size(), 1u) << name;
        // dialogs.inputs is not cleared between rounds, and each round asks for a name twice, so
        // the total stays even.
        EXPECT_EQ(dialogs.inputs.size() % 2, 0u);  // the name box came again
        EXPECT_EQ(access(dir.File("escape.LMC").c_str(), F_OK), -1);
        EXPECT_EQ(access((macroDir + "/sub").c_str(), F_OK), -1);
    }
}

TEST_F(MacroWindowTest, CharactersThatCp932CannotHoldAreRefusedAndKept) {
    // emoji is an acceptable name, so the refusal comes from the text.
    dialogs.inputAnswers = {std::string("emoji"), std::nullopt};
    auto editor = Editor();
    // The emoji has no CP932 code, so the save is refused with one message and the text stays in
    // the memo.
    Control<app::TMacroMemo>(editor.get(), "Memo1")->setPlainText(QString::fromUtf8("// 😀"));
    EXPECT_FALSE(editor->Save());
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"行マクロに、保存できない文字が含まれています。"});
    EXPECT_FALSE(MacroExists("emoji.LMC"));
    EXPECT_EQ(Control<app::TMacroMemo>(editor.get(), "Memo1")->toPlainText(),
              QString::fromUtf8("// 😀"));
}

TEST_F(MacroWindowTest, AFileOf50000LinesIsEditedAndSavedWhole) {
    std::string text;
    for (int i = 1; i <= 50000; ++i) text += "// " + std::to_string(i) + "\r\n";
    dir.Write("Macro/BIG.LMC", text);
    auto editor = Editor("BIG.LMC", 50000);
    auto* Memo1 = Control<app::TMacroMemo>(editor.get(), "Memo1");
    EXPECT_EQ(Memo1->blockCount(), 50000);
    EXPECT_EQ(Memo1->textCursor().block().text(), "// 50000");
    // The margin holds five digits.
    EXPECT_GE(Memo1->MarginWidth(), Memo1->fontMetrics().horizontalAdvance("50000"));
    Memo1->moveCursor(QTextCursor::Start);
    QTest::keyClicks(Memo1, "x");
    dialogs.messageAnswers = {platform::Answer::Yes};
    // Yes answers the overwrite question; the saved file is all 50000 lines with the x in front.
    EXPECT_TRUE(editor->Save());
    EXPECT_EQ(ReadMacro("BIG.LMC"), "x" + text);
}

}  // namespace

}  // namespace zelmora::test
