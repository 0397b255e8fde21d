/*
 * Tests ReadSettingsFile, which reads a whole file into a string and returns Read, Missing or
 * Refused. It also checks that refused rule files and a refused ZELMO.INI read as empty and are
 * not replaced. Refusals are named on stderr, which each test captures.
 */
#include "settings/settings_file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "settings/profile_file.h"
#include "settings/rule_files.h"
#include "settings/settings_error.h"
#include "support/temp_dir.h"

namespace zelmora::settings {
namespace {

using test::TempDir;

TEST(ReadSettingsFile, ReadsRegularFilesAndRefusesWhatCouldHangOrFloodMemory) {
    TempDir dir;
    dir.Write("plain.CFG", "a\r\nb");
    dir.Write("limit.CFG", std::string(kMaxSettingsFileBytes, 'x'));
    dir.Write("huge.CFG", std::string(kMaxSettingsFileBytes + 1, 'x'));
    ASSERT_EQ(mkfifo(dir.File("fifo.CFG").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.File("folder.CFG").c_str(), 0700), 0);
    struct Case {
        const char* name;
        SettingsRead result;
        size_t size;
    } cases[] = {
        {"plain.CFG", SettingsRead::Read, 4},
        {"limit.CFG", SettingsRead::Read, kMaxSettingsFileBytes},
        {"missing.CFG", SettingsRead::Missing, 0},
        {"huge.CFG", SettingsRead::Refused, 0},
        {"fifo.CFG", SettingsRead::Refused, 0},  // with no writer: must not wait for one
        {"folder.CFG", SettingsRead::Refused, 0},
    };
    for (const Case& c : cases) {
        std::string content = "left over";
        testing::internal::CaptureStderr();
        EXPECT_EQ(ReadSettingsFile(dir.File(c.name), content), c.result) << c.name;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(content.size(), c.size) << c.name;
        // a refused file is named; one that is simply missing is not worth a word
        EXPECT_EQ(err.find(dir.File(c.name)) != std::string::npos,
                  c.result == SettingsRead::Refused)
            << c.name << ": " << err;
    }
}

// A refused file empties only its own list: the oversized city rules and the FIFO block words come
// out empty and are named on stderr, while the omit list is still read.
TEST(ReadSettingsFile, RefusedRuleFilesGiveEmptyListsAndTheOthersStillCount) {
    TempDir dir;
    dir.Write(rule_files::kCityRules, std::string(kMaxSettingsFileBytes + 1, 'x'));
    ASSERT_EQ(mkfifo(dir.File(rule_files::kBlockWords).c_str(), 0600), 0);
    dir.Write(rule_files::kOmitList, "a\r\nb\r\n");
    testing::internal::CaptureStderr();
    RuleSet rules = LoadRuleSet(dir.Path());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(rules.cityRewriteRules.empty());
    EXPECT_TRUE(rules.blockWords.empty());
    EXPECT_EQ(rules.omitList, (std::vector<SjisString>{"a", "b"}));
    EXPECT_NE(err.find(rule_files::kCityRules), std::string::npos) << err;
    EXPECT_NE(err.find(rule_files::kBlockWords), std::string::npos) << err;
}

// A FIFO in place of ZELMO.INI gives the fallback on read, and a write to it throws SettingsError
// and leaves the FIFO in place.
TEST(ReadSettingsFile, ARefusedSettingsFileIsReadAsEmptyAndNeverReplaced) {
    TempDir dir;
    std::string ini = dir.File("ZELMO.INI");
    ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadProfileText(ini, "Copy", "Hyphen", "fallback"), SjisString("fallback"));
    EXPECT_THROW(WriteProfileText(ini, "Copy", "Hyphen", "1"), SettingsError);
    // Ends the capture begun above; its text is not checked here.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::is_fifo(ini));
}

}  // namespace
}  // namespace zelmora::settings
