// The starting rule files: installed when missing, never over a user's file.

#include "address/default_rules.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "dictionary/session.h"
#include "settings/notation_lines.h"
#include "settings/option_entries.h"
#include "settings/settings_error.h"
#include "support/temp_dir.h"
#include "text/encoding.h"

namespace zelmora::address {
namespace {

using test::TempDir;
using text::J;

TEST(DefaultRuleFiles, InstalledWhenMissingInCp932WithCrLf) {
    TempDir dir;
    dir.Write("ZELMOXF0.CFG", "");  // the user's (empty) list stays as it is
    auto written = InstallDefaultRuleFiles(dir.Path());
    EXPECT_EQ(written, (std::vector<std::string>{"ZELMOXF1.CFG", "ZELMOXF2.CFG", "ZEDOROR3.CFG",
                                                 "ZELMOCP1.CFG"}));
    EXPECT_EQ(dir.Read("ZELMOXF0.CFG"), "");
    EXPECT_EQ(dir.Read("ZELMOXF2.CFG"),
              J("丁目") + "\r\n" + J("番地") + "\r\n" + J("番") + "\r\n" + J("号") + "\r\n");
    EXPECT_TRUE(InstallDefaultRuleFiles(dir.Path()).empty());  // second run: nothing to do

    dictionary::Session session;
    session.folder = dir.Path();
    dictionary::LoadDictionarySession(session);
    EXPECT_TRUE(session.cityRewriteRules.empty());
    EXPECT_EQ(session.blockWords.size(), 4u);
    EXPECT_EQ(session.townRewriteRules.size(), 2u);
    EXPECT_EQ(session.townRewriteRules[0].before, J("ｶﾞ"));  // loaded in the half-width form
    ASSERT_EQ(session.repeatNotations.size(), 4u);
    EXPECT_EQ(session.repeatNotations[0][0], J("、"));
}

TEST(DefaultRuleFiles, FolderThatCannotTakeThemIsReported) {
    TempDir dir;
    std::string sub = dir.Path() + "/locked";
    ASSERT_EQ(mkdir(sub.c_str(), 0555), 0);
    try {
        InstallDefaultRuleFiles(sub);
        FAIL() << "no error for a read-only folder";
    } catch (const settings::SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("ZELMOXF0.CFG"), std::string::npos) << e.what();
    }
    chmod(sub.c_str(), 0755);
}

// The options window loads every shipped notation into its boxes (and each box into the
// rows of its item editor) and must store it back unchanged when the user only clicks OK.
TEST(DefaultRuleFiles, EveryNotationSurvivesTheOptionsWindowsBoxes) {
    for (const auto& file : DefaultRuleFiles()) {
        if (std::string(file.name) != dictionary::files::kRepeatNotations) continue;
        ASSERT_FALSE(file.lines.empty());
        for (const auto& line : file.lines) {
            settings::NotationBoxes boxes = settings::SplitNotationLine(line);
            for (auto* box : {&boxes.leadIn, &boxes.start, &boxes.repeat, &boxes.last})
                *box = settings::BoxFromItemRows(settings::ItemRowsFromBox(*box));
            EXPECT_EQ(settings::BuildNotationLine(boxes), line) << text::SjisToUtf8(line);
            EXPECT_FALSE(settings::NotationDisplayLine(line).empty());
        }
    }
}

}  // namespace
}  // namespace zelmora::address
