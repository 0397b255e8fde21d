// zelmora-cli address, run as a user would run it on a small built dictionary.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixtures.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace zelmora::address {
namespace {

using test::JigyosyoLine;
using test::KenAllLine;
using test::RunProgram;

// Each test gets a fresh temporary folder holding small general and business dictionaries. The
// test is skipped when the zelmora-cli binary has not been built.
class AddressCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(ZELMORA_BIN_DIR) + "/zelmora-cli"))
            GTEST_SKIP() << "zelmora-cli is not built";
        // Block 5 of the street falls in the first range (060-0042) and block 22 in the second
        // (064-0820). The catch-all entry gives 060-0000 for towns that are not listed.
        test::BuildFixtureDictionaries(
            dir,
            {KenAllLine("0600000", "北海道", "札幌市中央区", "以下に掲載がない場合"),
             KenAllLine("0600042", "北海道", "札幌市中央区", "大通西（１～１９丁目）"),
             KenAllLine("0640820", "北海道", "札幌市中央区", "大通西（２０～２８丁目）")},
            {JigyosyoLine("0608611", "北海道", "札幌市中央区", "大通西", "５丁目１", "甲社"),
             JigyosyoLine("0608703", "北海道", "札幌市中央区", "北一条西",
                          "９丁目１－５（札幌中央郵便局私書箱第２９号）", "乙社")});
    }
    // Prepends the subcommand and --dir, so tests pass only options and addresses. The input
    // string is fed to standard input.
    test::CommandResult Run(std::vector<std::string> args, const std::string& input = "") {
        args.insert(args.begin(), {"address", "--dir", dir.Path()});
        return RunProgram("zelmora-cli", args, input);
    }
    test::TempDir dir;
};

// With --code, each address yields one code, "*" when several entries match (the street without a
// block hits both ranges), or an empty line when nothing matches. --codes lists every match,
// including the business code for block 5-1 unless --general is given.
TEST_F(AddressCommand, CodeIsOneCodeStarOrNothing) {
    auto r = Run({"--code", "北海道札幌市中央区大通西５丁目３", "北海道札幌市中央区大通西",
                  "東京都千代田区丸の内"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "060-0042\n*\n\n");
    auto codes = Run({"--codes", "北海道札幌市中央区大通西", "北海道札幌市中央区大通西5丁目1"});
    EXPECT_EQ(codes.out, "060-0042 064-0820\n060-0042 060-8611\n");
    auto general = Run({"--codes", "--general", "北海道札幌市中央区大通西5丁目1"});
    EXPECT_EQ(general.out, "060-0042\n");
}

// Without address arguments the list is read from standard input, and an empty input line yields
// an empty output line. Without --code each match is printed as a tab-separated row.
TEST_F(AddressCommand, ReadsAListFromStandardInputAndPrintsRows) {
    auto r =
        Run({"--code"}, "北海道 札幌市中央区 大通西２２丁目\r\n\r\n北海道札幌市中央区南一条\r\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "064-0820\r\n\r\n060-0000\r\n");  // in the list's own line ends
    auto rows = Run({"北海道札幌市中央区大通西５丁目３"});
    EXPECT_EQ(rows.out, "0000001\t060-0042\t北海道\t札幌市中央区\t大通西（１～１９丁目）\t\t\t\n");
}

// Each explanation follows its answer line and starts with "#", a tab and the code.
TEST_F(AddressCommand, ExplainSaysUnderTheAnswerWhyEachRowCame) {
    auto r = Run(
        {"--code", "--explain", "北海道札幌市中央区大通西五丁目３", "北海道札幌市中央区南一条"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "060-0042\n#\t060-0042\ttown name, block numbers in the entry; kanji numerals read "
              "as numbers\n"
              "060-0000\n#\t060-0000\tnot listed: the city's catch-all code\n");
    auto business = Run({"--explain", "--business", "北海道札幌市中央区大通西５丁目１"});
    EXPECT_NE(business.out.find("\n#\t060-8611\tbusiness town and block\n"), std::string::npos)
        << business.out;
    auto box =
        Run({"--code", "--explain", "--business", "北海道札幌市中央区 札幌中央郵便局私書箱29号"});
    EXPECT_EQ(box.out, "060-8703\n#\t060-8703\tPO box of the post office, address left out\n");
}

TEST_F(AddressCommand, JobsAnswerALongListInInputOrder) {
    // Enough lines for several blocks shared out among the jobs.
    const char* addresses[] = {"北海道札幌市中央区大通西５丁目３\n", "北海道札幌市中央区大通西\n",
                               "北海道札幌市中央区大通西２２丁目\n", "東京都千代田区丸の内\n"};
    const char* codes[] = {"060-0042\n", "*\n", "064-0820\n", "\n"};
    std::string input, expected;
    // (i * 7) % 4 cycles through 0, 3, 2, 1, so neighbouring lines differ. Any reordering across
    // jobs therefore changes the whole output that is compared.
    for (int i = 0; i < 9000; ++i) {
        input += addresses[(i * 7) % 4];
        expected += codes[(i * 7) % 4];
    }
    for (const char* jobs : {"1", "2", "5"}) {
        auto r = Run({"--code", "--jobs", jobs}, input);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out == expected) << "--jobs " << jobs;
    }
    // Zero, non-numbers, negatives and an empty value must all fail, with the error naming the
    // option.
    for (const char* bad : {"0", "x", "-1", ""}) {
        auto r = Run({"--code", "--jobs", bad, "北海道札幌市中央区大通西"});
        EXPECT_NE(r.status, 0) << bad;
        EXPECT_NE(r.err.find("--jobs"), std::string::npos) << r.err;
    }
}

// The first run creates the missing rule files in the dictionary folder. A folder without
// dictionaries, or both --general and --business given together, is refused with a message.
TEST_F(AddressCommand, InstallsMissingRuleFilesAndRefusesContraryOptions) {
    ASSERT_EQ(Run({"--code", "北海道札幌市中央区大通西5-3"}).out, "060-0042\n");
    for (const char* name :
         {"ZELMOXF0.CFG", "ZELMOXF1.CFG", "ZELMOXF2.CFG", "ZEDOROR3.CFG", "ZELMOCP1.CFG"})
        EXPECT_TRUE(std::filesystem::exists(dir.File(name))) << name;
    auto r = Run({"--general", "--business", "x"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("--general and --business"), std::string::npos) << r.err;
    test::TempDir empty;
    auto none = RunProgram("zelmora-cli", {"address", "--dir", empty.Path(), "x"});
    EXPECT_NE(none.status, 0);
    EXPECT_NE(none.err.find("no general dictionary"), std::string::npos) << none.err;
}

}  // namespace
}  // namespace zelmora::address
