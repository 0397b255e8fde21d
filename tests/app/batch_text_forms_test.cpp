// Lists as users have them (UTF-8 with or without a mark, UTF-16 with a mark, CP932; LF or
// CR LF) through the batch window's four directions with ADR2ZIP.LMC (GetZip2): the right
// codes, and the answer in the form of its source, byte for byte. The clipboard holds text,
// not bytes: a clipboard source differs only in its line ends, and a file made from it is
// UTF-8.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/windows/batch_dialog.h"
#include "window_fixture.h"

namespace zelmora::test {

namespace {

using app::TDlgDoMacro;
using Outcome = linemacro::ConversionResult::Outcome;

using test::TextForm;

// The clipboard's text as the core sees it (CP932), lines joined by end, the last without.
std::string ClipboardText(const std::vector<std::string>& lines, const std::string& end) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : end) + Sjis(line);
    return text;
}

const std::vector<std::string> kList = {"神奈川県横浜市緑区長津田町", "東京都千代田区千代田"};
const std::vector<std::string> kAnswers = {"226-0026\t" + kList[0] + "\t",
                                           "100-0001\t" + kList[1] + "\t"};

enum Tab { FileToFile = 0, ClipToClip = 1, ClipToFile = 2, FileToClip = 3 };

class BatchTextForms : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        BuildFixtureDictionaries(dir, {KenAllLine("2260026", "神奈川県", "横浜市緑区", "長津田町"),
                                       KenAllLine("1000001", "東京都", "千代田区", "千代田")});
        mkdir(dir.File("Macro").c_str(), 0755);  // the window installs ADR2ZIP.LMC there
    }
    // Runs ADR2ZIP.LMC in the tab from in.txt and/or the clipboard to out.txt and/or it.
    void Run(Tab tab, const std::string& where) {
        unlink(dir.File("out.txt").c_str());
        TDlgDoMacro batch(session);
        batch.show();
        Control<QTabBar>(&batch, "TabControl1")->setCurrentIndex(tab);
        bool chosen = false;
        for (size_t i = 0; i < batch.Macros().size(); ++i)
            if (batch.Macros()[i].fileName == "ADR2ZIP.LMC") {
                Control<QListWidget>(&batch, "lstMacro")->setCurrentRow(static_cast<int>(i));
                chosen = true;
            }
        ASSERT_TRUE(chosen) << where;
        Control<QLineEdit>(&batch, "edSource")->setText(QString::fromStdString(dir.File("in.txt")));
        Control<QLineEdit>(&batch, "edTarget")
            ->setText(QString::fromStdString(dir.File("out.txt")));
        QTest::mouseClick(Control<QPushButton>(&batch, "btnStart"), Qt::LeftButton);
        EXPECT_EQ(batch.LastResult().outcome, Outcome::Completed) << where;
        EXPECT_EQ(Messages(), std::vector<std::string>{}) << where;
        dialogs.messages.clear();
    }
};

TEST_F(BatchTextForms, AFileIsAnsweredInItsOwnForm) {
    for (const auto& f : test::EveryTextForm()) {
        dir.Write("in.txt", f.Bytes(kList));
        Run(FileToFile, "file to file, " + f.Where());
        EXPECT_EQ(dir.Read("out.txt"), f.Bytes(kAnswers)) << f.Where();

        // The clipboard holds text: the answers in the file's line ends, the last without.
        clipboard.SetText("old");
        Run(FileToClip, "file to clipboard, " + f.Where());
        EXPECT_EQ(clipboard.GetText(), ClipboardText(kAnswers, f.lineEnd)) << f.Where();
        EXPECT_EQ(access(dir.File("out.txt").c_str(), F_OK), -1) << f.Where();
    }
}

// A CSV saved by a spreadsheet: CP932, CR LF, a quoted field holding a comma.
TEST_F(BatchTextForms, ASpreadsheetCsvKeepsItsBytes) {
    const TextForm cp932{"cp932", "CP932", "", "\r\n"};
    const std::string line = kList[0] + ",\"山田, 太郎\"";
    dir.Write("in.txt", cp932.Bytes({line}));
    Run(FileToFile, "spreadsheet csv");
    EXPECT_EQ(dir.Read("out.txt"), cp932.Bytes({"226-0026\t" + line + "\t"}));
}

TEST_F(BatchTextForms, TheClipboardKeepsItsLineEnds) {
    for (const std::string end : {"\n", "\r\n"}) {
        const std::string where = end == "\n" ? "LF" : "CRLF";
        for (const std::string& last : {std::string(), end}) {
            clipboard.SetText(ClipboardText(kList, end) + last);
            Run(ClipToClip, "clipboard to clipboard, " + where);
            EXPECT_EQ(clipboard.GetText(), ClipboardText(kAnswers, end)) << where;

            clipboard.SetText(ClipboardText(kList, end) + last);
            Run(ClipToFile, "clipboard to file, " + where);
            EXPECT_EQ(dir.Read("out.txt"), TextFile(kAnswers, "UTF-8", "", end.c_str())) << where;
        }
    }
}

}  // namespace

}  // namespace zelmora::test
