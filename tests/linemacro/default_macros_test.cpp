// The macros installed in an empty macro folder, run on the fixture dictionaries.

#include "linemacro/default_macros.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "linemacro_fixture.h"
#include "text/encoding.h"

namespace zelmora::linemacro {
namespace {

using test::RuntimeFixture;
using test::Sjis;

std::string Utf8(const std::string& sjis) {
    return text::SjisToUtf8(sjis);
}

// Runs a default macro over the lines (UTF-8) as a clipboard-to-clipboard conversion.
std::string RunDefault(RuntimeFixture& f, const char* name, const std::string& lines) {
    f.clipboard.SetText(Sjis(lines));
    f.Runtime()->CopyClipToClip("!" + std::string(name));
    return Utf8(f.clipboard.GetText());
}

TEST(InstallDefaultMacros, WritesCp932FilesIntoAFolderWithoutMacros) {
    test::TempDir dir;
    EXPECT_EQ(InstallDefaultMacros(dir.Path()),
              (std::vector<std::string>{"ZIP2ADR.LMC", "ADR2ZIP.LMC", "CSVZIP.LMC"}));
    for (const auto& m : DefaultMacros()) {
        std::string bytes = dir.Read(m.fileName);
        std::string expected;
        for (const auto& line : DefaultMacroLines(m)) expected += line + "\r\n";
        EXPECT_EQ(bytes, expected);
        // the first line is the description, and a comment of the language
        EXPECT_EQ(bytes.compare(0, 3, "// "), 0) << m.fileName;
        EXPECT_NE(bytes.find(Sjis("郵便番号")), std::string::npos);
    }
    // a second run, or a folder with the user's own macro, gets nothing
    EXPECT_TRUE(InstallDefaultMacros(dir.Path()).empty());
    test::TempDir own;
    own.Write("mine.lmc", "BEGIN END.");
    EXPECT_TRUE(InstallDefaultMacros(own.Path()).empty());
    EXPECT_TRUE(InstallDefaultMacros(own.Path() + "/missing").empty());
}

class DefaultMacrosOnFixtures : public ::testing::Test {
  protected:
    void SetUp() override {
        mkdir(f.dir.File("Macro").c_str(), 0755);
        InstallDefaultMacros(f.dir.File("Macro"));
        f.dir.Write("ZELMOCP1.CFG", Sjis("以下に掲載がない場合\r\n"));
    }
    RuntimeFixture f;
};

TEST_F(DefaultMacrosOnFixtures, ZipToAddressAddsTheAddressAndMarksTheRest) {
    EXPECT_EQ(RunDefault(f, "ZIP2ADR.LMC",
                         "100-0001\tA\r\n〒１００－０００１\r\n1000000\r\n064-0946\r\n"
                         "9999999\r\nabc\r\n100-8111\r\n"),
              "100-0001\tA\t東京都千代田区千代田\t\r\n"
              "〒１００－０００１\t東京都千代田区千代田\t\r\n"
              "1000000\t東京都千代田区\t\r\n"
              "064-0946\t\t※複数の住所があります\r\n"
              "9999999\t\t※見つかりません\r\n"
              "abc\t\t※郵便番号ではありません\r\n"
              "100-8111\t東京都千代田区大手町２丁目３－４\t");
}

TEST_F(DefaultMacrosOnFixtures, AddressToZipPutsTheCodeInFront) {
    EXPECT_EQ(
        RunDefault(f, "ADR2ZIP.LMC",
                   "神奈川県 横浜市緑区 長津田町\r\n北海道札幌市中央区大通西\r\n存在しない県\r\n"
                   " \r\n神奈川県横浜市緑区十日市場町８００－１"),
        "226-0026\t神奈川県 横浜市緑区 長津田町\t\r\n"
        "*\t北海道札幌市中央区大通西\t※複数の候補があります\r\n"
        "\t存在しない県\t※見つかりません\r\n"
        " \r\n"                                                 // a blank line stays as it is
        "226-0025\t神奈川県横浜市緑区十日市場町８００－１\t");  // general codes only
}

TEST_F(DefaultMacrosOnFixtures, CsvAddressToZipAppendsTwoColumns) {
    EXPECT_EQ(
        RunDefault(f, "CSVZIP.LMC",
                   "山田,神奈川県横浜市緑区長津田町,045\r\n鈴木,\"北海道札幌市中央区大通西\"\r\n"
                   "佐藤,,x"),
        "山田,神奈川県横浜市緑区長津田町,045,226-0026,\r\n"
        "鈴木,\"北海道札幌市中央区大通西\",*,※複数の候補があります\r\n"
        "佐藤,,x,,※見つかりません");
}

}  // namespace
}  // namespace zelmora::linemacro
