// Lists as users have them (UTF-8 with or without a mark, UTF-16 with a mark, CP932; LF or
// CR LF) through `convert` and `address`: the right codes, and the answer in the input's own
// form, byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace zelmora::cli {
namespace {

using test::KenAllLine;
using test::RunProgram;

using test::TextForm;

class TextForms : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(ZELMORA_BIN_DIR) + "/zelmora-cli"))
            GTEST_SKIP() << "zelmora-cli is not built";
        test::BuildFixtureDictionaries(dir,
                                       {KenAllLine("2260026", "神奈川県", "横浜市緑区", "長津田町"),
                                        KenAllLine("1000001", "東京都", "千代田区", "千代田")});
    }
    test::CommandResult Run(const std::string& command, std::vector<std::string> args,
                            const std::string& input = "") {
        args.insert(args.begin(), {command, "--dir", dir.Path()});
        return RunProgram("zelmora-cli", args, input);
    }
    test::TempDir dir;
};

const std::vector<std::string> kList = {"神奈川県横浜市緑区長津田町", "東京都千代田区千代田"};

TEST_F(TextForms, ConvertAnswersInTheFormOfItsInput) {
    for (const auto& f : test::EveryTextForm()) {
        dir.Write("in.txt", f.Bytes(kList));
        auto r =
            Run("convert", {"--macro", "ADR2ZIP.LMC", dir.File("in.txt"), dir.File("out.txt")});
        ASSERT_EQ(r.status, 0) << f.Where() << r.err;
        EXPECT_EQ(r.err, "") << f.Where();
        EXPECT_EQ(dir.Read("out.txt"),
                  f.Bytes({"226-0026\t" + kList[0] + "\t", "100-0001\t" + kList[1] + "\t"}))
            << f.Where();
        // the same through standard input and output
        auto piped = Run("convert", {"--macro", "ADR2ZIP.LMC"}, f.Bytes(kList));
        EXPECT_EQ(piped.out, dir.Read("out.txt")) << f.Where();
    }
}

TEST_F(TextForms, AddressAnswersInTheFormOfItsInput) {
    for (const auto& f : test::EveryTextForm()) {
        auto r = Run("address", {"--code"}, f.Bytes(kList));
        ASSERT_EQ(r.status, 0) << f.Where() << r.err;
        EXPECT_EQ(r.out, f.Bytes({"226-0026", "100-0001"})) << f.Where();
    }
}

// A CSV saved by a spreadsheet: CP932, CR LF, a quoted field holding a comma.
TEST_F(TextForms, ASpreadsheetCsvKeepsItsBytes) {
    TextForm cp932{"cp932", "CP932", "", "\r\n"};
    const std::string line = kList[0] + ",\"山田, 太郎\"";
    dir.Write("in.csv", cp932.Bytes({line}));
    auto convert = Run("convert", {"--macro", "ADR2ZIP", dir.File("in.csv"), dir.File("out.csv")});
    ASSERT_EQ(convert.status, 0) << convert.err;
    EXPECT_EQ(dir.Read("out.csv"), cp932.Bytes({"226-0026\t" + line + "\t"}));
    auto address = Run("address", {"--code"}, cp932.Bytes({line}));
    EXPECT_EQ(address.out, cp932.Bytes({"226-0026"}));
}

TEST_F(TextForms, EncodingOptionsForceTheReadingAndTheAnswer) {
    TextForm cp932{"cp932", "CP932", "", "\n"}, utf16{"utf-16le", "UTF-16LE", "\xFF\xFE", "\n"};
    auto out = Run("address", {"--code", "--output-encoding", "utf-16le"}, cp932.Bytes(kList));
    EXPECT_EQ(out.out, utf16.Bytes({"226-0026", "100-0001"}));
    // --encoding forces both: the CP932 answer of a CP932 argument
    auto forced = Run("split", {"--encoding", "cp932", test::Iconv(kList[1], "CP932")});
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.out, cp932.Bytes({"東京都\t千代田区\t千代田"}));
    // read as UTF-8 by force, a CP932 list is refused at its first line, and nothing is written
    auto refused = Run("address", {"--code", "--encoding", "utf-8"}, cp932.Bytes(kList));
    EXPECT_NE(refused.status, 0);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("standard input: line 1 is not valid UTF-8"), std::string::npos)
        << refused.err;
    EXPECT_NE(Run("code", {"100", "--encoding", "latin1"}).err.find("--encoding takes"),
              std::string::npos);
}

// Text that both encodings read is taken as UTF-8, and the command says so.
TEST_F(TextForms, ADoubtfulInputIsReadAsUtf8AndSaidSo) {
    auto r = Run("notation", {}, "\xC3\xBD\n");  // "ý" in UTF-8, "ﾃｽ" in CP932
    EXPECT_EQ(r.status, 1);                      // ý has no CP932 form
    EXPECT_NE(r.err.find("standard input reads as UTF-8 and as CP932; taken as UTF-8"),
              std::string::npos)
        << r.err;
    auto cp932 = Run("notation", {"--encoding", "cp932"}, "\xC3\xBD\n");
    EXPECT_EQ(cp932.status, 0) << cp932.err;
    EXPECT_EQ(cp932.out, "\xC3\xBD\n");
    EXPECT_EQ(cp932.err, "");
}

// A line that cannot be read stops the run at that line; the lines before are answered in
// the same encoding, never mixed with another.
TEST_F(TextForms, AnUnreadableLineIsAnErrorNamingIt) {
    std::string input = "東京都千代田区千代田\n\xF0\x9F\x98\x80\n東京都千代田区千代田\n";
    auto address = Run("address", {"--code"}, input);
    EXPECT_EQ(address.status, 1);
    EXPECT_EQ(address.out, "100-0001\n");
    EXPECT_NE(address.err.find("line 2 holds a character that Shift_JIS (CP932) cannot hold "
                               "(U+1F600)"),
              std::string::npos)
        << address.err;

    dir.Write("in.txt", input);
    auto convert = Run("convert", {"--macro", "ADR2ZIP", dir.File("in.txt"), dir.File("out.txt")});
    EXPECT_EQ(convert.status, 1);
    EXPECT_NE(convert.err.find(dir.File("in.txt") + ": line 2 holds a character"),
              std::string::npos)
        << convert.err;
    EXPECT_EQ(dir.Read("out.txt"), "100-0001\t東京都千代田区千代田\t\n");
}

}  // namespace
}  // namespace zelmora::cli
