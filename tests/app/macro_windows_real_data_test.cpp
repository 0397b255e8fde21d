// A conversion through the batch window on dictionaries built from the published files in
// ../shared/data, compared byte for byte with zelmora-cli convert on the same input.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/qt_services/platform_services.h"
#include "app/windows/batch_dialog.h"
#include "files/program_folder.h"
#include "find_control.h"
#include "platform/dialogs.h"
#include "settings/rule_files.h"
#include "support/fixtures.h"
#include "support/real_data.h"
#include "support/run_command.h"
#include "text/encoding.h"
#include "text/fields.h"

namespace zelmora::test {

namespace {

// Written addresses (CP932, CR LF) made from the entries of a few postal-code prefixes,
// with blanks put in some and a few lines that find nothing or several entries.
std::string AddressFile(const std::string& folder) {
    CommandResult rows = RunProgram("zelmora-cli", {"code", "100", "060", "452", "530", "907",
                                                    "--dir", folder, "--encoding", "cp932"});
    EXPECT_EQ(rows.status, 0) << rows.err;
    std::string file;
    int n = 0;
    for (const auto& row : text::SplitFields(rows.out, "\n")) {
        if (row.empty()) continue;
        std::string pref = text::GetField(row, "\t", 3), city = text::GetField(row, "\t", 4),
                    town = text::GetField(row, "\t", 5);
        file += n++ % 3 == 0 ? pref + " " + city + "\t" + town : pref + city + town;
        file += "\r\n";
    }
    file += Sjis("東京都千代田区") + "\r\n" + Sjis("どこにもない町") + "\r\n\r\n";
    return file;
}

TEST(MacroWindowsRealData, AdrToZipThroughTheWindowWritesWhatTheCommandWrites) {
    auto real = BuildRealDictionaries(false);
    if (!real) GTEST_SKIP() << "published data not found";
    const TempDir& dir = real->dir;
    settings::InstallDefaultRuleFiles(dir.Path());
    mkdir(dir.File("Macro").c_str(), 0755);
    files::SetProgramFolder(dir.Path());
    dir.Write("addresses.txt", AddressFile(dir.Path()));

    platform::FakeDialogs dialogs;
    platform::ScopedDialogs dialogsScope(dialogs);
    platform::InMemoryClipboard clipboard;
    app::SetCurrentClipboard(&clipboard);
    dictionary::Session session;
    session.folder = dir.Path();
    {
        app::TDlgDoMacro batch(session);
        batch.show();  // lists the macros, installing the default ones
        for (size_t i = 0; i < batch.Macros().size(); ++i)
            if (batch.Macros()[i].fileName == "ADR2ZIP.LMC")
                Control<QListWidget>(&batch, "lstMacro")->setCurrentRow(static_cast<int>(i));
        Control<QLineEdit>(&batch, "edSource")
            ->setText(QString::fromStdString(dir.File("addresses.txt")));
        Control<QLineEdit>(&batch, "edTarget")
            ->setText(QString::fromStdString(dir.File("window.txt")));
        batch.StartConversion();
        EXPECT_EQ(batch.LastResult().outcome, linemacro::ConversionResult::Outcome::Completed);
    }
    app::SetCurrentClipboard(nullptr);
    EXPECT_TRUE(dialogs.messages.empty());

    CommandResult cli =
        RunProgram("zelmora-cli", {"convert", "--macro", "ADR2ZIP", "--dir", dir.Path(),
                                   dir.File("addresses.txt"), dir.File("cli.txt")});
    ASSERT_EQ(cli.status, 0) << cli.err;
    std::string window = dir.Read("window.txt");
    EXPECT_EQ(window, dir.Read("cli.txt"));
    // Real answers, not an empty run: a town's code, a city's own code and none.
    EXPECT_NE(window.find(Sjis("100-0001\t東京都千代田区千代田\t")), std::string::npos);
    EXPECT_NE(window.find(Sjis("\n100-0000\t東京都千代田区\t\r\n")), std::string::npos);
    EXPECT_NE(window.find(Sjis("\tどこにもない町\t※見つかりません")), std::string::npos);
}

}  // namespace

}  // namespace zelmora::test
