// The lookup functions of line macros on the small fixture dictionaries.

#include "linemacro/macro_lookups.h"

#include <gtest/gtest.h>

#include "linemacro_fixture.h"
#include "text/encoding.h"

namespace zelmora::linemacro {
namespace {

using test::Sjis;

// CP932 to UTF-8, so that the expected values can be written as plain literals.
std::string Utf8(const std::string& sjis) {
    return text::SjisToUtf8(sjis);
}

// The dictionaries are built once for the whole suite. Each test reloads the session and the
// rules, so a test that switches businessEnabled off does not change the tests after it.
class MacroLookups : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = std::make_unique<test::TempDir>();
        test::BuildSmallDictionaries(*dir);
        // The omit list has three patterns: the catch-all text, and a parenthesised part in
        // full-width or ASCII brackets. GetAddress applies it to both the town and its reading.
        dir->Write("ZELMOCP1.CFG", Sjis("以下に掲載がない場合\r\n（*）\r\n(*)\r\n"));
    }
    static void TearDownTestSuite() { dir.reset(); }
    void SetUp() override {
        session.folder = dir->Path();
        dictionary::LoadDictionarySession(session);
        rules = settings::LoadRuleSet(dir->Path());
    }

    static std::unique_ptr<test::TempDir> dir;
    dictionary::Session session;
    settings::RuleSet rules;
};

// Out-of-class definition of the static member that the suite setup fills.
std::unique_ptr<test::TempDir> MacroLookups::dir;

// The field number n counts from 1, and 0, negative numbers or numbers past the last field give
// "". For example, field 2 of a,"b,c",d is "b: the comma inside the quotes still separates, and
// the leading quote is then dropped.
TEST(LineField, FieldsCountEmptyOnesAndLoseOneQuoteEachSide) {
    struct Case {
        const char* line;
        const char* tok;
        int32_t n;
        const char* expected;
    } cases[] = {
        {"a,\"b,c\",d", ",", 2, "b"},  // the comma inside quotes still separates
        {"a,\"b,c\",d", ",", 3, "c"},
        {"a,\"b,c\",d", ",", 4, "d"},
        {"a,,c", ",", 2, ""},
        {"a,,c", ",", 0, ""},
        {"a,,c", ",", 4, ""},
        {"a,,c", ",", -1, ""},
        {"\"\"x\"\"", ",", 1, "\"x\""},  // one quote off each side only
        {"a<>b<>c", "<>", 3, "c"},       // a separator of several characters
        {"東京都\t千代田区", "\t", 2, "千代田区"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(LineField(Sjis(c.line), c.tok, c.n)), c.expected) << c.line << " " << c.n;
}

// The eight fields are the code, prefecture, city, town, business name, city reading, town reading
// and business reading. Rows from the general dictionary leave the two business fields empty, and
// business rows put street and number after the town and leave both general readings empty. A code
// without a hyphen, such as "1000001", finds nothing.
TEST_F(MacroLookups, GetAddressGivesEightFieldsOfOneEntry) {
    struct Case {
        const char* yub;
        const char* expected;
    } cases[] = {
        // general: business name and its reading empty; omit list on town and reading
        {"100-0001", "100-0001|東京都|千代田区|千代田||ﾁﾖﾀﾞｸ|ﾁﾖﾀﾞ|"},
        {"100-0004", "100-0004|東京都|千代田区|大手町||ﾁﾖﾀﾞｸ|ｵｵﾃﾏﾁ|"},
        {"100-0000", "100-0000|東京都|千代田区|||ﾁﾖﾀﾞｸ|ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ|"},
        // business: readings of city and town empty
        {"100-8111",
         "100-8111|東京都|千代田区|大手町２丁目３－４|ゼルモラ銀行　本店|||ｾﾞﾙﾓﾗｷﾞﾝｺｳ ﾎﾝﾃﾝ"},
        // only the first 8 bytes are the code
        {"100-0001 東京都", "100-0001|東京都|千代田区|千代田||ﾁﾖﾀﾞｸ|ﾁﾖﾀﾞ|"},
        // several entries: "*" and the code
        {"100", "*100"},
        {"060-00", "*060-00"},
        // nothing found: seven separators
        {"1000001", "|||||||"},
        {"999-9999", "|||||||"},
        // blanks only: nothing at all
        {"   ", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(GetAddress(session, rules, Sjis(c.yub), "|")), c.expected) << c.yub;
}

// With business rows off, 100-0 still matches 100-0000, 100-0001 and 100-0004, so the answer is
// still "*".
TEST_F(MacroLookups, GetAddressSkipsBusinessEntriesWhileTheyAreSwitchedOff) {
    session.businessEnabled = false;
    EXPECT_EQ(GetAddress(session, rules, "100-8111", "|"), "|||||||");
    // 100-0 now has general entries only, still several of them
    EXPECT_EQ(GetAddress(session, rules, "100-0", ","), "*100-0");
}

// The town is matched from its beginning, which is why "旭ケ丘" gives "*": it also starts "旭ケ丘東".
// "見本物産" gives "*" because it starts both business names.
TEST_F(MacroLookups, GetZipAndGetJZipAnswerOneCodeOrStar) {
    std::string pref = Sjis("北海道"), city = Sjis("札幌市中央区");
    EXPECT_EQ(GetZip(session, pref, city, Sjis("伏見"), ""), "064-0943");
    EXPECT_EQ(GetZip(session, pref, city, Sjis("旭ケ丘"), ""), "*");  // 旭ケ丘 and 旭ケ丘東
    EXPECT_EQ(GetZip(session, pref, city, Sjis("旭ケ丘東"), ""), "064-0942");
    EXPECT_EQ(GetZip(session, pref, city, Sjis("存在しない町"), ""), "");
    EXPECT_EQ(GetZip(session, pref, "", Sjis("伏見"), ""), "");  // a city is needed
    EXPECT_EQ(GetJZip(session, Sjis("ゼルモラ銀行")), "100-8111");
    EXPECT_EQ(GetJZip(session, Sjis("見本物産")), "*");
    EXPECT_EQ(GetJZip(session, Sjis("存在しない会社")), "");
}

TEST_F(MacroLookups, GetJZipFindsNothingWithTheBusinessDictionarySwitchedOff) {
    session.businessEnabled = false;
    EXPECT_EQ(GetJZip(session, Sjis("ゼルモラ銀行")), "");
}

// fkind 0 searches both dictionaries, 1 the general one only and 2 the business one only. The
// 800-1 address matches the general town 十日市場町 and the business row at 800-1, which is why fkind 0
// answers "*" there.
TEST_F(MacroLookups, GetZip2IgnoresBlanksAndFollowsFKind) {
    struct Case {
        const char* address;
        int32_t fkind;
        const char* expected;
    } cases[] = {
        {"神奈川県横浜市緑区長津田町", 0, "226-0026"},
        {"神奈川県 横浜市緑区　長津田町\t", 0, "226-0026"},  // blanks, full-width blanks, TAB
        {"神奈川県横浜市緑区長津田町", 1, "226-0026"},
        {"神奈川県横浜市緑区長津田町", 2, ""},  // business dictionary only
        {"神奈川県横浜市緑区十日市場町８００－１", 2, "226-8501"},
        {"神奈川県横浜市緑区十日市場町８００－１", 0, "*"},  // general and business row
        {"神奈川県横浜市緑区十日市場町８００－１", 1, "226-0025"},
        {"存在しない県", 0, ""},
        {"", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetZip2(session, rules, Sjis(c.address), c.fkind), c.expected)
            << c.address << " " << c.fkind;
}

// Without business rows, the GetAddress miss shows its seven separators as commas, because the
// separator is whatever string is passed in.
TEST(MacroLookupsWithoutBusiness, GetZip2SearchesTheGeneralDictionaryAlone) {
    test::TempDir dir;
    test::BuildSmallDictionaries(dir, false);
    dictionary::Session session;
    session.folder = dir.Path();
    dictionary::LoadDictionarySession(session);
    settings::RuleSet rules;
    EXPECT_EQ(GetZip2(session, rules, Sjis("神奈川県横浜市緑区長津田町"), 0), "226-0026");
    EXPECT_EQ(GetZip2(session, rules, Sjis("神奈川県横浜市緑区長津田町"), 2), "");
    EXPECT_EQ(GetJZip(session, Sjis("ゼルモラ銀行")), "");
    EXPECT_EQ(GetAddress(session, rules, "100-8111", ","), ",,,,,,,");
}

// Mode 0 matches the city from its beginning and mode 1 anywhere inside it. A non-empty prefecture
// filters the rows, and the answer in these fixtures is the code of the city's catch-all row.
TEST_F(MacroLookups, GetZipXGivesTheCityCode) {
    EXPECT_EQ(GetZipX(session, "", Sjis("札幌市中央区"), 0), "060-0000");
    EXPECT_EQ(GetZipX(session, "", Sjis("市中央"), 1), "060-0000");  // containment
    EXPECT_EQ(GetZipX(session, "", Sjis("市中央"), 0), "");          // beginning
    EXPECT_EQ(GetZipX(session, Sjis("東京都"), Sjis("千代田区"), 0), "100-0000");
    EXPECT_EQ(GetZipX(session, Sjis("北海道"), Sjis("千代田区"), 0), "");
    EXPECT_EQ(GetZipX(session, "", "", 0), "");
}

}  // namespace
}  // namespace zelmora::linemacro
