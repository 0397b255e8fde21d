// Line macros on dictionaries built from the published files in ../shared/data.

#include "support/real_data.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "dictionary/builder.h"
#include "files/program_folder.h"
#include "linemacro/default_macros.h"
#include "linemacro/macro_lookups.h"
#include "linemacro/ty_macro.h"
#include "platform/dialogs.h"
#include "platform/progress.h"
#include "settings/rule_files.h"
#include "support/fixtures.h"
#include "text/encoding.h"

namespace zelmora::linemacro {
namespace {

using test::Sjis;

// CP932 to UTF-8, for readable expected values.
std::string Utf8(const std::string& sjis) {
    return text::SjisToUtf8(sjis);
}

// The dictionaries are built once from the published files. If those files are not found, real
// stays null and SetUp skips every test.
class RealData : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        real = test::BuildRealDictionaries(true);
        if (!real) return;
        const test::TempDir& dir = real->dir;
        settings::InstallDefaultRuleFiles(dir.Path());
        // Written after the default rule files are installed, so this list is the one that
        // LoadRuleSet reads.
        dir.Write("ZELMOCP1.CFG", Sjis("以下に掲載がない場合\r\n"));  // the tests' own omit list
        // The Macro folder has to exist before the default macros are written into it. The result
        // is not checked.
        mkdir((dir.Path() + "/Macro").c_str(), 0755);
        InstallDefaultMacros(dir.Path() + "/Macro");
    }
    static void TearDownTestSuite() { real.reset(); }
    // The program folder is set for each test so that TYMacro finds the Macro folder with the
    // default macros.
    void SetUp() override {
        if (!real) GTEST_SKIP() << "published data not found";
        files::SetProgramFolder(real->dir.Path());
        session.folder = real->dir.Path();
        dictionary::LoadDictionarySession(session);
        rules = settings::LoadRuleSet(session.folder);
    }

    // A default macro over the lines (UTF-8), clipboard to clipboard.
    std::string Run(const char* name, const std::string& lines) {
        platform::InMemoryClipboard clipboard;
        platform::SilentProgress progress;
        platform::FakeDialogs dialogs;
        platform::ScopedDialogs scope(dialogs);
        clipboard.SetText(Sjis(lines));
        // The leading "!" makes the runtime load the named file from the Macro folder instead of
        // taking the text as the macro itself.
        TYMacro(session, clipboard, progress).CopyClipToClip("!" + std::string(name));
        // Any message box, for example a macro error, fails the test even when the output happens
        // to match.
        EXPECT_TRUE(dialogs.messages.empty());
        return Utf8(clipboard.GetText());
    }

    static std::unique_ptr<test::RealDictionaries> real;
    dictionary::Session session;
    settings::RuleSet rules;
};

std::unique_ptr<test::RealDictionaries> RealData::real;

TEST_F(RealData, GetAddressOfOneCodeOfManyAndOfABusiness) {
    EXPECT_EQ(Utf8(GetAddress(session, rules, "100-0001", "|")),
              "100-0001|東京都|千代田区|千代田||ﾁﾖﾀﾞｸ|ﾁﾖﾀﾞ|");
    // A prefix shared by many codes answers "*" followed by the input.
    EXPECT_EQ(GetAddress(session, rules, "100", "|"), "*100");
    EXPECT_EQ(GetAddress(session, rules, "452-0961", "|"), "*452-0961");  // 66 towns share it
    EXPECT_EQ(Utf8(GetAddress(session, rules, "100-8111", "|")),
              "100-8111|東京都|千代田区|千代田１－１|宮内庁|||ｸﾅｲﾁﾖｳ");
    // A code without a hyphen finds nothing here, while the default ZIP2ADR macro below still
    // resolves "1000001", so that macro reworks the input before the lookup.
    EXPECT_EQ(GetAddress(session, rules, "1000001", "|"), "|||||||");
    EXPECT_EQ(GetAddress(session, rules, "  ", "|"), "");
    // the omit list takes the catch-all text out of the town, not out of its reading
    EXPECT_EQ(Utf8(GetAddress(session, rules, "060-0000", "|")),
              "060-0000|北海道|札幌市中央区|||ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ|ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ|");
}

// GetZip2 shares the matcher: addresses as people write them answer here too.
TEST_F(RealData, GetZip2AnswersAddressesAsPeopleWriteThem) {
    // All of these use fkind 1, the general dictionary only.
    struct Case {
        const char* address;
        const char* code;
    } cases[] = {
        {"京都府京都市中京区御幸町通押小路西入亀屋町", "604-0941"},
        {"静岡県浜松市西区庄内町", "431-1208"},
        {"北海道札幌市中央区大通西五丁目３", "060-0042"},
        {"青森県弘前市大字境関字西田３４－２", "036-8076"},
        {"東京都港区六本木６丁目１０－１六本木ヒルズ森タワー３８Ｆ", "106-6138"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetZip2(session, rules, Sjis(c.address), 1), c.code) << c.address;
}

TEST_F(RealData, GetZip2WithAndWithoutBlanksAndGetJZipWithBusinessOff) {
    EXPECT_EQ(GetZip2(session, rules, Sjis("神奈川県 横浜市緑区 長津田町"), 0), "226-0026");
    EXPECT_EQ(GetZip2(session, rules, Sjis("神奈川県横浜市緑区長津田町"), 0), "226-0026");
    // With fkind 0 the general town and a business at 千代田１－１ both match, so the answer is "*".
    // fkind 1 and fkind 2 each pick one of them.
    EXPECT_EQ(GetZip2(session, rules, Sjis("東京都千代田区千代田1-1"), 0), "*");  // 宮内庁 too
    EXPECT_EQ(GetZip2(session, rules, Sjis("東京都千代田区千代田1-1"), 1), "100-0001");
    EXPECT_EQ(GetZip2(session, rules, Sjis("東京都千代田区千代田1-1"), 2), "100-8111");
    EXPECT_EQ(GetJZip(session, Sjis("参議院議員会館")), "100-8962");
    EXPECT_EQ(GetJZip(session, Sjis("宮内庁")), "*");  // and its Kyoto office
    session.businessEnabled = false;
    EXPECT_EQ(GetJZip(session, Sjis("参議院議員会館")), "");
    // GetZipX is still answered with business rows off.
    EXPECT_EQ(GetZipX(session, "", Sjis("札幌市中央区"), 0), "060-0000");
}

// ZIP2ADR writes the input, a tab, the address, a tab and a note. It marks a shared code with a
// note instead of an address, and it also accepts a code without a hyphen or in full-width digits
// after 〒.
TEST_F(RealData, TheDefaultMacros) {
    EXPECT_EQ(Run("ZIP2ADR.LMC", "1000001\r\n060-0000\r\n452-0961\r\n〒２２６－００２６"),
              "1000001\t東京都千代田区千代田\t\r\n"
              "060-0000\t北海道札幌市中央区\t\r\n"
              "452-0961\t\t※複数の住所があります\r\n"
              "〒２２６－００２６\t神奈川県横浜市緑区長津田町\t");
    // ADR2ZIP puts the code first, "*" with a note when there are several candidates, and an empty
    // code with a note when nothing is found. Writing 5丁目 narrows 大通西 down to one code.
    EXPECT_EQ(Run("ADR2ZIP.LMC",
                  "神奈川県 横浜市緑区 長津田町\r\n東京都千代田区千代田1-1\r\n"
                  "北海道札幌市中央区大通西\r\n北海道札幌市中央区大通西5丁目\r\n東京都どこか"),
              "226-0026\t神奈川県 横浜市緑区 長津田町\t\r\n"
              "100-0001\t東京都千代田区千代田1-1\t\r\n"
              "*\t北海道札幌市中央区大通西\t※複数の候補があります\r\n"
              "060-0042\t北海道札幌市中央区大通西5丁目\t\r\n"
              "\t東京都どこか\t※見つかりません");
    // CSVZIP treats the second field as the address and appends the code and an empty field after
    // the line.
    EXPECT_EQ(Run("CSVZIP.LMC", "a,大阪府大阪市北区梅田1-1,b\r\nc,北海道札幌市中央区大通西25丁目"),
              "a,大阪府大阪市北区梅田1-1,b,530-0001,\r\n"
              "c,北海道札幌市中央区大通西25丁目,064-0820,");
}

}  // namespace
}  // namespace zelmora::linemacro
