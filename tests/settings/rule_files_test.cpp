// The five rule files: read into their lists, the starting set installed when missing, and
// written back byte for byte.

#include "settings/rule_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "files/program_folder.h"
#include "settings/notation_lines.h"
#include "settings/option_entries.h"
#include "settings/settings_error.h"
#include "settings/settings_storage.h"
#include "support/temp_dir.h"
#include "text/encoding.h"

namespace zelmora::settings {
namespace {

using test::TempDir;
using text::J;
using Lines = std::vector<std::string>;

TEST(LoadRuleSet, MissingFilesGiveEmptyLists) {
    TempDir dir;
    RuleSet rules = LoadRuleSet(dir.Path());
    EXPECT_TRUE(rules.cityRewriteRules.empty());
    EXPECT_TRUE(rules.townRewriteRules.empty());
    EXPECT_TRUE(rules.blockWords.empty());
    EXPECT_TRUE(rules.repeatNotations.empty());
    EXPECT_TRUE(rules.omitList.empty());
}

TEST(LoadRuleSet, EachFileFeedsItsOwnList) {
    TempDir dir;
    dir.Write("ZELMOXF0.CFG", J("ヶ\tケ\r\n大字\t\r\n"));
    dir.Write("ZELMOXF2.CFG", J("丁目\n番地\rＡ"));
    dir.Write("ZEDOROR3.CFG", "a\tb\tc#d\t\te\r\n");
    dir.Write("ZELMOCP1.CFG", J("大字\r\n\r\n字"));
    RuleSet rules = LoadRuleSet(dir.Path());
    ASSERT_EQ(rules.cityRewriteRules.size(), 2u);
    EXPECT_EQ(rules.cityRewriteRules[0].before, J("ヶ"));  // city rules stay as written
    EXPECT_EQ(rules.cityRewriteRules[1].after, "");
    EXPECT_TRUE(rules.townRewriteRules.empty());  // ZELMOXF1.CFG is missing
    EXPECT_EQ(rules.blockWords, (Lines{J("丁目"), J("番地"), "A"}));
    ASSERT_EQ(rules.repeatNotations.size(), 1u);
    EXPECT_EQ(rules.repeatNotations[0],
              (Lines{"a", "\t", "b", "\t", "c", "d", "\t", "", "\t", "e"}));
    EXPECT_EQ(rules.omitList, (Lines{J("大字"), "", J("字")}));
}

TEST(LoadRuleSet, TownRulesAreLoadedHalfWidth) {
    TempDir dir;
    dir.Write("ZELMOXF1.CFG", J("ヶ\tケ\n"));
    RuleSet rules = LoadRuleSet(dir.Path());
    ASSERT_EQ(rules.townRewriteRules.size(), 1u);
    EXPECT_EQ(rules.townRewriteRules[0].before, "\xB9");  // FullToHalf: ヶ -> ｹ
    EXPECT_EQ(rules.townRewriteRules[0].after, "\xB9");
}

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

    RuleSet rules = LoadRuleSet(dir.Path());
    EXPECT_TRUE(rules.cityRewriteRules.empty());
    EXPECT_EQ(rules.blockWords.size(), 4u);
    EXPECT_EQ(rules.townRewriteRules.size(), 2u);
    EXPECT_EQ(rules.townRewriteRules[0].before, J("ｶﾞ"));  // loaded in the half-width form
    ASSERT_EQ(rules.repeatNotations.size(), 4u);
    EXPECT_EQ(rules.repeatNotations[0][0], J("、"));
}

TEST(DefaultRuleFiles, FolderThatCannotTakeThemIsReported) {
    TempDir dir;
    std::string sub = dir.Path() + "/locked";
    ASSERT_EQ(mkdir(sub.c_str(), 0555), 0);
    try {
        InstallDefaultRuleFiles(sub);
        FAIL() << "no error for a read-only folder";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("ZELMOXF0.CFG"), std::string::npos) << e.what();
    }
    chmod(sub.c_str(), 0755);
}

// The options window loads every shipped notation into its boxes (and each box into the
// rows of its item editor) and must store it back unchanged when the user only clicks OK.
TEST(DefaultRuleFiles, EveryNotationSurvivesTheOptionsWindowsBoxes) {
    for (const auto& file : DefaultRuleFiles()) {
        if (std::string(file.name) != rule_files::kRepeatNotations) continue;
        ASSERT_FALSE(file.lines.empty());
        for (const auto& line : file.lines) {
            NotationBoxes boxes = SplitNotationLine(line);
            for (auto* box : {&boxes.leadIn, &boxes.start, &boxes.repeat, &boxes.last})
                *box = BoxFromItemRows(ItemRowsFromBox(*box));
            EXPECT_EQ(BuildNotationLine(boxes), line) << text::SjisToUtf8(line);
            EXPECT_FALSE(NotationDisplayLine(line).empty());
        }
    }
}

// Rule files are rewritten from the lines read out of them; whatever they held in the form
// the program writes (CP932, CR LF after every line) must come back byte for byte.
class RuleFileBytes : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = files::ProgramFolder();
        files::SetProgramFolder(dir_.Path());
    }
    void TearDown() override { files::SetProgramFolder(saved_); }

    TempDir dir_;
    std::string saved_;
};

TEST_F(RuleFileBytes, WrittenBytesEqualTheBytesRead) {
    struct Case {
        const char* file;
        std::string bytes;
    } cases[] = {
        {rule_files::kCityRules, J("ヶ\tケ\r\n大字\t\r\n\t字\r\n")},
        {rule_files::kTownRules, J("が\tケ\r\nｶﾞ\tｹ\r\n\r\n")},  // half-width kept as stored
        {rule_files::kBlockWords, J("丁目\r\n番地\r\n\r\n号\r\n")},
        {rule_files::kRepeatNotations, J("・\t、\t9#の#$#9\t9\t9\r\n～\t～\t$#9\t9\t9#丁目\r\n")},
        {rule_files::kOmitList, J("以下に掲載がない場合\r\n*(ｹｲｻｲﾅｼ)\r\n　\r\n")},
        {rule_files::kOmitList, ""},
    };
    for (const auto& c : cases) {
        dir_.Write(c.file, c.bytes);
        WriteRuleFileLines(c.file, ReadRuleFileLines(c.file));
        EXPECT_EQ(dir_.Read(c.file), c.bytes) << c.file;
    }
}

TEST_F(RuleFileBytes, TheStartingFilesSurviveTheOptionsWindowUnchanged) {
    InstallDefaultRuleFiles(dir_.Path());
    std::vector<std::string> before;
    for (const auto& file : DefaultRuleFiles()) before.push_back(dir_.Read(file.name));
    OptionValues values = ReadOptionValues();
    values.macroFolder = "/m";
    SaveSettings(values);
    for (size_t i = 0; i < DefaultRuleFiles().size(); ++i)
        EXPECT_EQ(dir_.Read(DefaultRuleFiles()[i].name), before[i]) << DefaultRuleFiles()[i].name;
}

}  // namespace
}  // namespace zelmora::settings
