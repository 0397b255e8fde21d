// City lists, city listings and the name search over small built dictionaries.

#include "address/name_search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/fixtures.h"

namespace zelmora::address {
namespace {

using test::JigyosyoLine;
using test::KenAllLine;
using test::Sjis;

// Each test gets a fresh folder holding eight general lines and two business lines, with a session
// loaded from it. The lines are deliberately mixed: a 札幌市北区 line sits between the 札幌市中央区 lines,
// two prefectures share the city 中央区, and 旭 begins towns in two cities.
class NameSearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::BuildFixtureDictionaries(
            dir,
            {
                KenAllLine("0600000", "北海道", "札幌市中央区", "以下に掲載がない場合",
                           "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ", "ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ"),
                KenAllLine("0640941", "北海道", "札幌市中央区", "旭ケ丘", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ",
                           "ｱｻﾋｶﾞｵｶ"),
                KenAllLine("0600001", "北海道", "札幌市北区", "北一条", "ｻｯﾎﾟﾛｼｷﾀｸ", "ｷﾀｲﾁｼﾞｮｳ"),
                KenAllLine("0640942", "北海道", "札幌市中央区", "伏見", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ", "ﾌｼﾐ"),
                KenAllLine("1000000", "東京都", "中央区", "以下に掲載がない場合", "ﾁｭｳｵｳｸ",
                           "ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ"),
                KenAllLine("1040061", "東京都", "中央区", "銀座", "ﾁｭｳｵｳｸ", "ｷﾞﾝｻﾞ"),
                KenAllLine("2260025", "神奈川県", "横浜市緑区", "十日市場町", "ﾖｺﾊﾏｼﾐﾄﾞﾘｸ",
                           "ﾄｵｶｲﾁﾊﾞﾁｮｳ"),
                KenAllLine("2300001", "神奈川県", "横浜市鶴見区", "旭町", "ﾖｺﾊﾏｼﾂﾙﾐｸ", "ｱｻﾋﾁｮｳ"),
            },
            {
                JigyosyoLine("0608588", "北海道", "札幌市中央区", "北三条西", "６丁目", "見本道庁",
                             "ﾐﾎﾝﾄﾞｳﾁｮｳ"),
                JigyosyoLine("1048111", "東京都", "中央区", "銀座", "１丁目", "銀座見本商事",
                             "ｷﾞﾝｻﾞﾐﾎﾝ"),
            });
        // The session can only be loaded after the dictionaries have been built, because it reads
        // the folder.
        session.folder = dir.Path();
        dictionary::LoadDictionarySession(session);
    }

    // Codes of the rows of a name search.
    std::vector<std::string> Search(const std::string& pref, const std::string& city,
                                    const std::string& town, const std::string& name,
                                    SearchMode mode,
                                    DictionarySelection selection = DictionarySelection::Both) {
        // The arguments are written in UTF-8 and converted to Shift JIS, which is the form the
        // search compares.
        auto rows = NameSearch(session, rules, Sjis(pref), Sjis(city), Sjis(town), Sjis(name), mode,
                               selection);
        std::vector<std::string> codes;
        // A row opens with a 7-character key whose first character tells the kind, then a tab,
        // then the code. For "0000001\t226-0025\t…" this gives "0:226-0025": general rows show 0
        // and business rows show 1.
        for (const auto& row : rows) codes.push_back(row.substr(0, 1) + ":" + row.substr(8, 8));
        return codes;
    }

    test::TempDir dir;
    dictionary::Session session;
    settings::RuleSet rules;  // none: names are compared as they stand
};

// The first call passes false to start the list, and each later call passes true to continue it.
// An empty city ends the list.
TEST_F(NameSearchTest, CityListOfAPrefecture) {
    std::vector<std::string> cities;
    for (auto c = CityList(session, Sjis("北海道"), false); !c.city.empty();
         c = CityList(session, Sjis("北海道"), true))
        cities.push_back(c.city);
    // The interrupted city has two index entries, so it is listed twice.
    EXPECT_EQ(cities, (std::vector<std::string>{Sjis("札幌市中央区"), Sjis("札幌市北区"),
                                                Sjis("札幌市中央区")}));
    // A prefecture that has no lines gives an empty city on the very first call.
    EXPECT_TRUE(CityList(session, Sjis("沖縄県"), false).city.empty());
}

// The listing follows both stretches of 札幌市中央区 but leaves out the 札幌市北区 code 060-0001 lying
// between them. General entries (kind 1) come before business entries (kind 2), and codes get
// their hyphen.
TEST_F(NameSearchTest, CityListingSkipsAnotherCityWithTheSameFirstDigit) {
    std::vector<std::string> listed;
    for (auto e = CityEntries(session, Sjis("北海道"), Sjis("札幌市中央区"), false);
         !e.town.empty(); e = CityEntries(session, Sjis("北海道"), Sjis("札幌市中央区"), true))
        listed.push_back(std::to_string(e.kind) + ":" + e.code);
    EXPECT_EQ(listed,
              (std::vector<std::string>{"1:060-0000", "1:064-0941", "1:064-0942", "2:060-8588"}));
}

// This test builds its own dictionaries, because the shared fixture has no trailing blanks. The
// business town joins the town and block fields, and the full-width blank at the end of that join
// is dropped.
TEST(CityListing, BusinessFieldsLoseTheirTrailingFullWidthBlanks) {
    test::TempDir dir;
    test::BuildFixtureDictionaries(
        dir,
        {KenAllLine("1010000", "東京都", "千代田区", "以下に掲載がない場合", "ﾁﾖﾀﾞｸ",
                    "ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ")},
        {JigyosyoLine("1018691", "東京都", "千代田区", "神田", "（神田郵便局私書箱第２０号）　",
                      "見本　株式会社　", "ﾐﾎﾝ ｶﾌﾞｼｷｶﾞｲｼﾔ ")});
    dictionary::Session session;
    session.folder = dir.Path();
    dictionary::LoadDictionarySession(session);
    CityEntry general = CityEntries(session, Sjis("東京都"), Sjis("千代田区"), false);
    CityEntry business = CityEntries(session, Sjis("東京都"), Sjis("千代田区"), true);
    ASSERT_EQ(general.kind, 1);
    ASSERT_EQ(business.kind, 2);
    EXPECT_EQ(business.town, Sjis("神田（神田郵便局私書箱第２０号）"));
    EXPECT_EQ(business.businessName, Sjis("見本　株式会社"));  // inner blanks stay
    EXPECT_EQ(business.businessReading, Sjis("ﾐﾎﾝ ｶﾌﾞｼｷｶﾞｲｼﾔ"));
}

// With the business dictionary off, only 東京都中央区's two general entries, 100-0000 and 104-0061, are
// listed; 104-8111 is not.
TEST_F(NameSearchTest, CityListingWithTheBusinessDictionaryOff) {
    session.businessEnabled = false;
    int count = 0;
    for (auto e = CityEntries(session, Sjis("東京都"), Sjis("中央区"), false); !e.town.empty();
         e = CityEntries(session, Sjis("東京都"), Sjis("中央区"), true))
        ++count;
    EXPECT_EQ(count, 2);
}

// Readings given in hiragana match the half-width katakana readings. A kanji city fragment matches
// inside longer names, so "中央区" also finds 札幌市中央区. General rows come before business rows.
TEST_F(NameSearchTest, Searches) {
    struct Case {
        const char* name;
        std::string pref, city, town, business;
        SearchMode mode;
        DictionarySelection selection;
        std::vector<std::string> codes;
    } cases[] = {
        {"city reading in hiragana",
         "",
         "よこはま",
         "",
         "",
         SearchMode::Reading,
         DictionarySelection::Both,
         {"0:226-0025", "0:230-0001"}},
        {"city fragment in kanji, both kinds",
         "",
         "中央区",
         "",
         "",
         SearchMode::Kanji,
         DictionarySelection::Both,
         {"0:060-0000", "0:064-0941", "0:064-0942", "0:100-0000", "0:104-0061", "1:060-8588",
          "1:104-8111"}},
        {"prefecture narrows a shared city name",
         "東京都",
         "中央区",
         "",
         "",
         SearchMode::Kanji,
         DictionarySelection::General,
         {"0:100-0000", "0:104-0061"}},
        {"town in a city, reading",
         "",
         "ちゅうおう",
         "ぎんざ",
         "",
         SearchMode::Reading,
         DictionarySelection::General,
         {"0:104-0061"}},
        {"town alone ignores the selection",
         "",
         "",
         "旭",
         "",
         SearchMode::Kanji,
         DictionarySelection::Business,
         {"0:064-0941", "0:230-0001"}},
        {"business name alone searches only businesses",
         "",
         "",
         "",
         "見本",
         SearchMode::Kanji,
         DictionarySelection::General,
         {"1:060-8588", "1:104-8111"}},
        {"business name reading",
         "",
         "",
         "",
         "ぎんざみほん",
         SearchMode::Reading,
         DictionarySelection::Both,
         {"1:104-8111"}},
        {"reading town never matches businesses without a city",
         "",
         "",
         "ぎんざ",
         "",
         SearchMode::Reading,
         DictionarySelection::Both,
         {"0:104-0061"}},
        {"nothing given", "", "", "", "", SearchMode::Kanji, DictionarySelection::Both, {}},
    };
    // Each failure message carries the case name, so a broken row of the table can be found.
    for (const auto& c : cases)
        EXPECT_EQ(Search(c.pref, c.city, c.town, c.business, c.mode, c.selection), c.codes)
            << c.name;
}

// The fields are key, code, prefecture, city, town, an empty sixth field for this general row,
// then the city and town readings. Every field is separated by one tab.
TEST_F(NameSearchTest, RowsHaveTheResultRowLayout) {
    auto rows = NameSearch(session, rules, "", Sjis("緑区"), "", "", SearchMode::Kanji,
                           DictionarySelection::Both);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(
        rows[0],
        Sjis("0000001\t226-0025\t神奈川県\t横浜市緑区\t十日市場町\t\tﾖｺﾊﾏｼﾐﾄﾞﾘｸ\tﾄｵｶｲﾁﾊﾞﾁｮｳ"));
}

}  // namespace
}  // namespace zelmora::address
