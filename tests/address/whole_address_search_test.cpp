// The whole-address matcher over small dictionaries built from published-format lines.

#include "address/whole_address_search.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "address/address_parts.h"
#include "address/prepared_towns.h"
#include "dictionary/session.h"
#include "support/fixtures.h"
#include "text/encoding.h"
#include "text/fields.h"

namespace zelmora::address {
namespace {

using test::JigyosyoLine;
using test::KenAllLine;
using test::Sjis;
using test::TempDir;
using text::J;

std::string U(const std::string& sjis) {
    return text::SjisToUtf8(sjis);
}

class WholeAddressTest : public ::testing::Test {
  protected:
    void SetUp() override { Rules({"丁目", "番地", "番", "号"}); }
    // Block words and repeat notations as the rule files hold them (UTF-8 here).
    void Rules(std::vector<std::string> blockWords, std::vector<std::string> notations = {}) {
        std::string words, lines;
        for (auto& w : blockWords) words += Sjis(w) + "\r\n";
        for (auto& n : notations) lines += Sjis(n) + "\r\n";
        dir.Write("ZELMOXF2.CFG", words);
        dir.Write("ZEDOROR3.CFG", lines);
    }
    void Build(const std::vector<std::string>& general,
               const std::vector<std::string>& business = {}) {
        test::BuildFixtureDictionaries(dir, general, business);
        Load();
    }
    void Load() {
        session = Session();
        session.folder = dir.Path();
        dictionary::LoadDictionarySession(session);
        rules = settings::LoadRuleSet(dir.Path());
    }
    // "code town" of each row, in UTF-8.
    std::vector<std::string> Rows(const std::string& prefecture, const std::string& city,
                                  const std::string& remainder,
                                  DictionarySelection selection = DictionarySelection::General) {
        std::vector<std::string> out;
        for (auto& row : WholeAddressRows(session, rules, Sjis(prefecture), Sjis(city),
                                          Sjis(remainder), selection))
            out.push_back(U(text::GetField(row, "\t", 2)) + " " + U(text::GetField(row, "\t", 5)));
        return out;
    }
    std::vector<std::string> RawRows(const std::string& city, const std::string& remainder,
                                     DictionarySelection selection = DictionarySelection::General) {
        std::vector<std::string> out;
        for (auto& row :
             WholeAddressRows(session, rules, "", Sjis(city), Sjis(remainder), selection))
            out.push_back(U(row));
        return out;
    }

    TempDir dir;
    Session session;
    settings::RuleSet rules;
};

using Strings = std::vector<std::string>;

TEST_F(WholeAddressTest, TownNameThenBlockExpression) {
    Build({KenAllLine("0600000", "北海道", "札幌市中央区", "以下に掲載がない場合"),
           KenAllLine("0600042", "北海道", "札幌市中央区", "大通西（１～１９丁目）"),
           KenAllLine("0640820", "北海道", "札幌市中央区", "大通西（２０～２８丁目）"),
           KenAllLine("0600001", "北海道", "札幌市中央区", "北一条西（１～１９丁目）")});
    struct Case {
        const char* remainder;
        Strings rows;
    } cases[] = {
        {"大通西５丁目３", {"060-0042 大通西（１～１９丁目）"}},
        {"大通西5-3", {"060-0042 大通西（１～１９丁目）"}},
        {"大通西２２丁目", {"064-0820 大通西（２０～２８丁目）"}},
        {"大通西", {"060-0042 大通西（１～１９丁目）", "064-0820 大通西（２０～２８丁目）"}},
        {"大通西30丁目", {"060-0000 （掲載なし）"}},
        {"南一条", {"060-0000 （掲載なし）"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rows("北海道", "札幌市中央区", c.remainder), c.rows) << c.remainder;
}

TEST_F(WholeAddressTest, KyotoStreetDirectionsBeforeTheTownName) {
    Build({KenAllLine("6040000", "京都府", "京都市中京区", "以下に掲載がない場合"),
           KenAllLine("6040941", "京都府", "京都市中京区",
                      "亀屋町（御幸町通御池上る、御幸町通押小路西入）"),
           KenAllLine("6040811", "京都府", "京都市中京区", "亀屋町（堺町通夷川下る）"),
           KenAllLine("6040942", "京都府", "京都市中京区", "亀屋町（御幸町通押小路西入２丁目）"),
           KenAllLine("6040812", "京都府", "京都市中京区", "竪亀屋町"),
           KenAllLine("6040813", "京都府", "京都市中京区", "御幸町")});
    const std::string both = "604-0941 亀屋町（御幸町通御池上る、御幸町通押小路西入）";
    const std::string sakai = "604-0811 亀屋町（堺町通夷川下る）";
    const std::string second = "604-0942 亀屋町（御幸町通押小路西入２丁目）";
    struct Case {
        const char* remainder;
        Strings rows;
    } cases[] = {
        // The entry that lists the directions, however the okurigana and 通 are written.
        {"御幸町通押小路西入亀屋町", {both}},
        {"御幸町押小路西入ル亀屋町", {both}},
        {"堺町通夷川下ル亀屋町１２３", {sakai}},
        {"御幸町通押小路西入２丁目亀屋町", {second}},
        // Directions the data does not list: every entry of the town name.
        {"御幸町通押小路東入亀屋町", {both, sakai, second}},
        // The town name alone, and the directions after it as the data writes them.
        {"亀屋町", {both, sakai, second}},
        {"亀屋町御幸町通御池上る", {both}},
        // A longer town name is its own town; directions before an unknown name fall back
        // to the plain comparison (御幸町 is also a town).
        {"堺町通夷川下る竪亀屋町", {"604-0812 竪亀屋町"}},
        {"御幸町通押小路西入", {"604-0813 御幸町"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rows("京都府", "京都市中京区", c.remainder), c.rows) << c.remainder;
}

TEST_F(WholeAddressTest, FoldedFormsAnswerOnlyWhenTheWrittenFormFindsNothing) {
    Build({KenAllLine("0600000", "北海道", "札幌市中央区", "以下に掲載がない場合"),
           KenAllLine("0600042", "北海道", "札幌市中央区", "大通西（１～１９丁目）"),
           KenAllLine("0600004", "北海道", "札幌市中央区", "北四条西（１～１９丁目）"),
           KenAllLine("1980103", "北海道", "札幌市中央区", "梅澤"),
           KenAllLine("3370045", "北海道", "札幌市中央区", "新右ェ門新田"),
           KenAllLine("3990744", "北海道", "札幌市中央区", "大門（番地）"),
           KenAllLine("3990745", "北海道", "札幌市中央区", "大門四番町"),
           KenAllLine("9480073", "北海道", "札幌市中央区", "稲荷町（３丁目本通り）"),
           KenAllLine("9480074", "北海道", "札幌市中央区", "稲荷町三丁目本通り")});
    struct Case {
        const char* remainder;
        Strings rows;
    } cases[] = {
        {"大通西五丁目３", {"060-0042 大通西（１～１９丁目）"}},
        {"大通西五丁目三", {"060-0042 大通西（１～１９丁目）"}},
        {"北4条西5丁目", {"060-0004 北四条西（１～１９丁目）"}},
        {"北四条西５丁目", {"060-0004 北四条西（１～１９丁目）"}},
        {"梅沢", {"198-0103 梅澤"}},
        {"梅澤", {"198-0103 梅澤"}},
        {"新右エ門新田", {"337-0045 新右ェ門新田"}},
        // A name with a numeral is never read as a sibling name followed by a number.
        {"大門四番町", {"399-0745 大門四番町"}},
        // Each entry as the data writes it keeps its answer: the folded comparison only
        // runs when the written one finds nothing.
        {"稲荷町３丁目本通り", {"948-0073 稲荷町（３丁目本通り）"}},
        {"稲荷町三丁目本通り", {"948-0074 稲荷町三丁目本通り"}},
        {"大通西二十丁目", {"060-0000 （掲載なし）"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rows("北海道", "札幌市中央区", c.remainder), c.rows) << c.remainder;
}

TEST_F(WholeAddressTest, TownNamedInKanjiNumeralsBeforeTheNumberAfterTheCity) {
    Build({KenAllLine("4150000", "静岡県", "下田市", "以下に掲載がない場合"),
           KenAllLine("4150001", "静岡県", "下田市", "下田市の次に番地がくる場合"),
           KenAllLine("4150024", "静岡県", "下田市", "四丁目"),
           KenAllLine("5013700", "岐阜県", "美濃市", "以下に掲載がない場合"),
           KenAllLine("5013701", "岐阜県", "美濃市", "美濃市の次に番地がくる場合")});
    EXPECT_EQ(Rows("静岡県", "下田市", "４丁目"), Strings{"415-0024 四丁目"});
    EXPECT_EQ(Rows("静岡県", "下田市", "四丁目"), Strings{"415-0024 四丁目"});
    EXPECT_EQ(Rows("静岡県", "下田市", "１２３"), Strings{"415-0001 下田市の次に番地がくる場合"});
    // The number after the city written in kanji numerals.
    EXPECT_EQ(Rows("岐阜県", "美濃市", "百二十三番地"),
              Strings{"501-3701 美濃市の次に番地がくる場合"});
}

TEST_F(WholeAddressTest, BuildingAndFloorAfterTheBlockNumbers) {
    Build({KenAllLine("1060000", "東京都", "港区", "以下に掲載がない場合"),
           KenAllLine("1060032", "東京都", "港区", "六本木（次のビルを除く）"),
           KenAllLine("1066190", "東京都", "港区", "六本木六本木ヒルズ森タワー（地階・階層不明）"),
           KenAllLine("1066101", "東京都", "港区", "六本木六本木ヒルズ森タワー（１階）"),
           KenAllLine("1066138", "東京都", "港区", "六本木六本木ヒルズ森タワー（３８階）")});
    const std::string floor38 = "106-6138 六本木六本木ヒルズ森タワー（３８階）";
    const std::string basement = "106-6190 六本木六本木ヒルズ森タワー（地階・階層不明）";
    struct Case {
        const char* remainder;
        Strings rows;
    } cases[] = {
        {"六本木６丁目１０－１六本木ヒルズ森タワー３８階", {floor38}},
        {"六本木6-10-1六本木ヒルズ森タワー38F", {floor38}},
        {"六本木六本木ヒルズ森タワー３８Ｆ", {floor38}},
        {"六本木６丁目１０－１六本木ヒルズ森タワー地下１階", {basement}},
        {"六本木６－１０－１六本木ヒルズ森タワーB1", {basement}},
        // Without the building: the town's entry for everything else.
        {"六本木６丁目１０－１", {"106-0032 六本木（次のビルを除く）"}},
        {"六本木６丁目１０－１ミッドタウン", {"106-0032 六本木（次のビルを除く）"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rows("東京都", "港区", c.remainder), c.rows) << c.remainder;
}

// A building whose name repeats the town's (or the town's end) written with that once, or
// with a place name before it; a number or B that ends the building's name before the floor.
TEST_F(WholeAddressTest, BuildingWrittenWithAnotherLengthOfName) {
    Build({KenAllLine("1500000", "東京都", "渋谷区", "以下に掲載がない場合"),
           KenAllLine("1500002", "東京都", "渋谷区", "渋谷（次のビルを除く）"),
           KenAllLine("1506190", "東京都", "渋谷区",
                      "渋谷渋谷スクランブルスクエア（地階・階層不明）"),
           KenAllLine("1506101", "東京都", "渋谷区", "渋谷渋谷スクランブルスクエア（１階）"),
           KenAllLine("1506120", "東京都", "渋谷区", "渋谷渋谷スクランブルスクエア（２０階）"),
           KenAllLine("1510001", "東京都", "渋谷区", "西新宿（次のビルを除く）"),
           KenAllLine("1511303", "東京都", "渋谷区", "西新宿新宿アイランドタワー（３階）"),
           KenAllLine("1510013", "東京都", "渋谷区", "東池袋（次のビルを除く）"),
           KenAllLine("1516001", "東京都", "渋谷区", "東池袋サンシャイン６０（１階）"),
           KenAllLine("1516201", "東京都", "渋谷区", "東池袋タワーＢ（１階）")});
    const std::string floor20 = "150-6120 渋谷渋谷スクランブルスクエア（２０階）",
                      basement = "150-6190 渋谷渋谷スクランブルスクエア（地階・階層不明）",
                      shibuya = "150-0002 渋谷（次のビルを除く）";
    struct Case {
        const char* remainder;
        Strings rows;
    } cases[] = {
        {"渋谷スクランブルスクエア２０階", {floor20}},
        {"渋谷2-24-12スクランブルスクエア20F", {floor20}},
        {"渋谷東京渋谷スクランブルスクエア地下１階", {basement}},
        {"渋谷２－２４－１２東京渋谷スクランブルスクエアB1", {basement}},
        {"西新宿アイランドタワー３階", {"151-1303 西新宿新宿アイランドタワー（３階）"}},
        {"東池袋東京サンシャイン６０１階", {"151-6001 東池袋サンシャイン６０（１階）"}},
        {"東池袋池袋タワーＢ１階", {"151-6201 東池袋タワーＢ（１階）"}},
        // A floor the building does not list: its unknown-floor entry, as when the name is
        // written as the data has it.
        {"渋谷スクランブルスクエア９９階", {basement}},
        // No floor, a name that is neither end of the building's, block numbers before the
        // listed name: the town's own entry.
        {"渋谷スクランブルスクエア", {shibuya}},
        {"渋谷スクエア２０階", {shibuya}},
        {"渋谷東京１渋谷スクランブルスクエア２０階", {shibuya}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rows("東京都", "渋谷区", c.remainder), c.rows) << c.remainder;
    auto rows = ExplainedWholeAddressRows(session, rules, Sjis("東京都"), Sjis("渋谷区"),
                                          Sjis("渋谷スクランブルスクエア２０階"),
                                          DictionarySelection::General);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].why,
              "town name, block numbers in the entry; building written with another length of "
              "name (town written once, or a place name before it)");
}

TEST_F(WholeAddressTest, WrittenAzaIsSkippedAndNeverReadAsTheLeftOutCho) {
    Build({KenAllLine("0368000", "青森県", "弘前市", "以下に掲載がない場合"),
           KenAllLine("0368004", "青森県", "弘前市", "大町"),
           KenAllLine("0368076", "青森県", "弘前市", "境関"),
           KenAllLine("0368077", "青森県", "弘前市", "小沢（山崎、西田）"),
           KenAllLine("0368078", "青森県", "弘前市", "字田")});
    struct Case {
        const char* remainder;
        Strings rows;
    } cases[] = {
        {"大字境関字西田３４－２", {"036-8076 境関"}},
        {"字境関３４", {"036-8076 境関"}},
        {"小沢字西田５", {"036-8077 小沢（山崎、西田）"}},
        {"大字小沢字山崎", {"036-8077 小沢（山崎、西田）"}},
        // 大 + 字 is not 大町 with the 町 left out; a name that begins with 字 stays.
        {"大字", {"036-8000 （掲載なし）"}},
        {"大1-2", {"036-8004 大町"}},
        {"字田５", {"036-8078 字田"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rows("青森県", "弘前市", c.remainder), c.rows) << c.remainder;
}

// A town whose village or ward joined the city, written as before (区 or 村 between the
// pieces), and a name with 町 at the join written without it.
TEST_F(WholeAddressTest, RenamedTownWrittenWithOrWithoutTheWordAtTheJoin) {
    Build({KenAllLine("0610000", "北海道", "石狩市", "以下に掲載がない場合"),
           KenAllLine("0613101", "北海道", "石狩市", "浜益"),
           KenAllLine("0613106", "北海道", "石狩市", "浜益川下"),
           KenAllLine("0613102", "北海道", "石狩市", "浜益群別"),
           KenAllLine("0613201", "北海道", "石狩市", "厚田（望来）"),
           KenAllLine("0613301", "北海道", "石狩市", "花川"),
           KenAllLine("0613302", "北海道", "石狩市", "花川町北")});
    const std::string kawashimo = "061-3106 浜益川下", hamamasu = "061-3101 浜益";
    struct Case {
        const char* remainder;
        Strings rows;
    } cases[] = {
        {"浜益区川下", {kawashimo}},
        {"浜益村川下１２３", {kawashimo}},
        {"浜益町群別", {"061-3102 浜益群別"}},
        {"花川北", {"061-3302 花川町北"}},
        // As written where that fits: the shorter town, its sub-area, the longer town.
        {"浜益", {hamamasu}},
        {"浜益川下", {kawashimo}},
        {"厚田望来", {"061-3201 厚田（望来）"}},
        {"花川町北", {"061-3302 花川町北"}},
        // No longer town after the join: the longest town name as before.
        {"浜益区", {hamamasu}},
        {"浜益区送毛", {hamamasu}},
        {"浜益区１２", {hamamasu}},
        {"花川南", {"061-3301 花川"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rows("北海道", "石狩市", c.remainder), c.rows) << c.remainder;
    auto why = [&](const char* remainder) {
        auto rows = ExplainedWholeAddressRows(session, rules, Sjis("北海道"), Sjis("石狩市"),
                                              Sjis(remainder), DictionarySelection::General);
        return rows.size() == 1 ? rows[0].why : "rows: " + std::to_string(rows.size());
    };
    EXPECT_EQ(why("浜益区川下"),
              "town name; renamed town: ku, mura or machi between its pieces, dropped");
    EXPECT_EQ(why("花川北"),
              "town name; renamed town: ku, mura or machi between its pieces, added");
}

TEST_F(WholeAddressTest, ExplainedRowsSayWhichFormMatched) {
    Build({KenAllLine("0600000", "北海道", "札幌市中央区", "以下に掲載がない場合"),
           KenAllLine("0600042", "北海道", "札幌市中央区", "大通西（１～１９丁目）"),
           KenAllLine("0600043", "北海道", "札幌市中央区", "本町")});
    auto why = [&](const char* remainder) {
        auto rows = ExplainedWholeAddressRows(session, rules, Sjis("北海道"), Sjis("札幌市中央区"),
                                              Sjis(remainder), DictionarySelection::General);
        return rows.size() == 1 ? rows[0].why : "rows: " + std::to_string(rows.size());
    };
    EXPECT_EQ(why("大通西5-3"), "town name, block numbers in the entry");
    EXPECT_EQ(why("大通西五丁目３"),
              "town name, block numbers in the entry; kanji numerals read as numbers");
    EXPECT_EQ(why("本1"), "town name with its last character (machi) left out");
    EXPECT_EQ(why("南一条"), "not listed: the city's catch-all code");
}

TEST_F(WholeAddressTest, CityWrittenWithoutItsWardIsSearchedInAllWards) {
    Build({KenAllLine("5300000", "大阪府", "大阪市北区", "以下に掲載がない場合"),
           KenAllLine("5300001", "大阪府", "大阪市北区", "梅田"),
           KenAllLine("5300002", "大阪府", "大阪市北区", "本町"),
           KenAllLine("5300000", "大阪府", "大阪市此花区", "以下に掲載がない場合"),
           KenAllLine("5540032", "大阪府", "大阪市此花区", "梅町"),
           KenAllLine("5540033", "大阪府", "大阪市此花区", "本町"),
           KenAllLine("5770000", "大阪府", "東大阪市", "以下に掲載がない場合"),
           KenAllLine("5770001", "大阪府", "東大阪市", "梅田")});
    auto rows = [&](const char* address) {
        AddressHead head = SearchHead(session, rules, Sjis(address));
        return Rows(U(head.prefecture), U(head.city), U(head.remainder));
    };
    // Another city that contains the name (東大阪市) is not one of the wards; the ward whose
    // entry fits best answers (梅田 exactly, not 梅町 with the 町 left out).
    EXPECT_EQ(rows("大阪府大阪市梅田１丁目"), Strings{"530-0001 梅田"});
    // Rows are numbered in their final order: the rows of the other wards leave no gap.
    AddressHead umeda = SearchHead(session, rules, Sjis("大阪府大阪市梅田１丁目"));
    auto raw = WholeAddressRows(session, rules, umeda.prefecture, umeda.city, umeda.remainder,
                                DictionarySelection::General);
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw[0].substr(0, 8), "0000001\t");
    EXPECT_EQ(rows("大阪市旧区梅田"), Strings{"530-0001 梅田"});
    // A town in several wards: each ward's entry.
    EXPECT_EQ(rows("大阪府大阪市本町"), (Strings{"530-0002 本町", "554-0033 本町"}));
    // No ward has the town: the city's not-listed row, once.
    EXPECT_EQ(rows("大阪府大阪市中之島"), Strings{"530-0000 （掲載なし）"});
    EXPECT_EQ(rows("大阪府東大阪市梅田"), Strings{"577-0001 梅田"});
}

TEST_F(WholeAddressTest, NotListedRowCarriesTheCatchAllCodeAsStored) {
    Build({KenAllLine("3940000", "長野県", "岡谷市", "以下に掲載がない場合", "ｵｶﾔｼ"),
           KenAllLine("3940005", "長野県", "岡谷市", "本町", "ｵｶﾔｼ"),
           KenAllLine("3950001", "長野県", "飯田市", "本町", "ｲｲﾀﾞｼ")});
    EXPECT_EQ(RawRows("岡谷市", "中町"),
              Strings{"0000001\t394-0000\t長野県\t岡谷市\t（掲載なし）\t\tｵｶﾔｼ\t(ｹｲｻｲﾅｼ)"});
    EXPECT_EQ(RawRows("飯田市", "中町"),  // no catch-all entry: eight blanks
              Strings{"0000001\t        \t長野県\t飯田市\t（掲載なし）\t\tｲｲﾀﾞｼ\t(ｹｲｻｲﾅｼ)"});
    EXPECT_EQ(RawRows("岡谷市", "本町"),
              Strings{"0000001\t394-0005\t長野県\t岡谷市\t本町\t\tｵｶﾔｼ\t"});
}

TEST_F(WholeAddressTest, OneAreaVillageAndNumberAfterTheCityName) {
    Build({KenAllLine("1000301", "東京都", "利島村", "利島村一円"),
           KenAllLine("3940000", "長野県", "岡谷市", "以下に掲載がない場合"),
           KenAllLine("3940091", "長野県", "岡谷市", "岡谷市の次に番地がくる場合"),
           KenAllLine("3940005", "長野県", "岡谷市", "本町")});
    for (const char* remainder : {"", "123", "本町"})
        EXPECT_EQ(Rows("東京都", "利島村", remainder), Strings{"100-0301 利島村一円"}) << remainder;
    EXPECT_EQ(Rows("長野県", "岡谷市", "1234"), Strings{"394-0091 岡谷市の次に番地がくる場合"});
    EXPECT_EQ(Rows("長野県", "岡谷市", "１２３４"), Strings{"394-0091 岡谷市の次に番地がくる場合"});
    EXPECT_EQ(Rows("長野県", "岡谷市", "本町1"), Strings{"394-0005 本町"});
    EXPECT_EQ(Rows("長野県", "岡谷市", ""), Strings{"394-0000 （掲載なし）"});
}

TEST_F(WholeAddressTest, LongestTownNameAndTheLeftOutCho) {
    Build({KenAllLine("1000001", "東京都", "甲市", "本町"),
           KenAllLine("1000002", "東京都", "甲市", "本町通"),
           KenAllLine("1000003", "東京都", "乙市", "本町"),
           KenAllLine("1000004", "東京都", "丙市", "本町"),
           KenAllLine("1000005", "東京都", "丙市", "本"),
           KenAllLine("1000006", "東京都", "丁市", "町")});
    EXPECT_EQ(Rows("", "甲市", "本町通1-2"), Strings{"100-0002 本町通"});
    EXPECT_EQ(Rows("", "甲市", "本町1-2"), Strings{"100-0001 本町"});
    EXPECT_EQ(Rows("", "乙市", "本1-2"), Strings{"100-0003 本町"});     // 町 left out: −2
    EXPECT_EQ(Rows("", "丙市", "本1-2"), Strings{"100-0005 本"});       // an exact name wins
    EXPECT_EQ(Rows("", "丁市", ""), Strings{"         （掲載なし）"});  // 町 alone is not left out
}

TEST_F(WholeAddressTest, ChomeExpressionScoresOverEveryOtherCandidate) {
    Build({KenAllLine("1000000", "東京都", "甲市", "以下に掲載がない場合"),
           KenAllLine("1000001", "東京都", "甲市", "旭町（丁目）"),
           KenAllLine("1000002", "東京都", "甲市", "旭町１丁目")});
    EXPECT_EQ(Rows("", "甲市", "旭町1丁目5"), Strings{"100-0001 旭町（丁目）"});
    EXPECT_EQ(Rows("", "甲市", "旭町東"), Strings{"100-0000 （掲載なし）"});  // score 0, dropped
}

// 東光１条 was compared as 光1条 when the shorter name 東 matched after it.
TEST_F(WholeAddressTest, BlocksAreComparedAfterEachCandidatesOwnName) {
    Build({KenAllLine("0700000", "北海道", "旭川市", "以下に掲載がない場合"),
           KenAllLine("0788341", "北海道", "旭川市", "東光１条"),
           KenAllLine("0788342", "北海道", "旭川市", "東光２条"),
           KenAllLine("0708011", "北海道", "旭川市", "東１条"),
           KenAllLine("0700031", "北海道", "旭川市", "１条通（１～１７丁目）"),
           KenAllLine("0700032", "北海道", "旭川市", "２条通")});
    EXPECT_EQ(Rows("北海道", "旭川市", "東光１条"), Strings{"078-8341 東光（１条）"});
    EXPECT_EQ(Rows("北海道", "旭川市", "東1条"), Strings{"070-8011 東（１条）"});
    EXPECT_EQ(Rows("北海道", "旭川市", "1条通5丁目"), Strings{"070-0031 １条通（１～１７丁目）"});
    EXPECT_EQ(Rows("北海道", "旭川市", "2条通5丁目"), Strings{"070-0032 （２条通）"});
    // A name-less entry needs written blocks: the city alone gives the not-listed row.
    EXPECT_EQ(Rows("北海道", "旭川市", ""), Strings{"070-0000 （掲載なし）"});
}

TEST_F(WholeAddressTest, WeakEntriesGiveWayOnlyToChosenEntries) {
    Build({KenAllLine("0395304", "青森県", "むつ市", "川内町蛎崎（半右エ門沢）"),
           KenAllLine("0395303", "青森県", "むつ市", "川内町蛎崎（その他）"),
           KenAllLine("0395300", "青森県", "むつ市", "川内町（その他）"),
           KenAllLine("6650808", "兵庫県", "宝塚市", "切畑（長尾山「その他」）"),
           KenAllLine("6660161", "兵庫県", "宝塚市", "切畑（長尾山１９－１４）")});
    EXPECT_EQ(Rows("", "むつ市", "川内町蛎崎半右エ門沢"),
              Strings{"039-5304 川内町蛎崎（半右エ門沢）"});
    EXPECT_EQ(Rows("", "むつ市", "川内町蛎崎"),
              (Strings{"039-5304 川内町蛎崎（半右エ門沢）", "039-5303 川内町蛎崎（その他）"}));
    EXPECT_EQ(Rows("", "むつ市", "川内町野平"), Strings{"039-5300 川内町（その他）"});
    EXPECT_EQ(Rows("", "宝塚市", "切畑長尾山19-14"), Strings{"666-0161 切畑（長尾山１９－１４）"});
    EXPECT_EQ(Rows("", "宝塚市", "切畑長尾山5"), Strings{"665-0808 切畑（長尾山「その他」）"});
}

// Ａ町（１丁目「１１を除く」） must not answer for the block it excludes.
TEST_F(WholeAddressTest, ExcludedBlockIsNotAnsweredByItsEntry) {
    Build({KenAllLine("1000000", "東京都", "甲市", "以下に掲載がない場合"),
           KenAllLine("1000001", "東京都", "甲市", "Ａ町（１丁目「１１を除く」）"),
           KenAllLine("1000002", "東京都", "甲市", "Ａ町（１丁目「１１」）")});
    EXPECT_EQ(Rows("", "甲市", "Ａ町1丁目11"), Strings{"100-0002 Ａ町（１丁目「１１」）"});
    EXPECT_EQ(Rows("", "甲市", "Ａ町１－１１－３"), Strings{"100-0002 Ａ町（１丁目「１１」）"});
    EXPECT_EQ(Rows("", "甲市", "Ａ町1丁目12"), Strings{"100-0001 Ａ町（１丁目「１１を除く」）"});
}

TEST_F(WholeAddressTest, ShownExpressionIsThePreparedOne) {
    Rules({"丁目"}, {"、\t、\t$#9\t9\t9"});
    Build({KenAllLine("9480000", "新潟県", "十日町市", "以下に掲載がない場合"),
           KenAllLine("9480011", "新潟県", "十日町市", "新座（第３、４）")});
    EXPECT_EQ(Rows("", "十日町市", "新座第4"), Strings{"948-0011 新座（第３、第４）"});
    EXPECT_EQ(Rows("", "十日町市", "新座"),
              Strings{"948-0011 新座（第３、４）"});  // blocks not tested
    EXPECT_EQ(Rows("", "十日町市", "新座第5"), Strings{"948-0000 （掲載なし）"});
}

TEST_F(WholeAddressTest, OneNotListedRowForACityAndTheCitiesThatContainIt) {
    Build({KenAllLine("0100000", "秋田県", "秋田市", "以下に掲載がない場合"),
           KenAllLine("0100816", "秋田県", "秋田市", "泉"),
           KenAllLine("0183300", "秋田県", "北秋田市", "以下に掲載がない場合"),
           KenAllLine("0183313", "秋田県", "北秋田市", "旭町"),
           KenAllLine("0180001", "秋田県", "能代市", "大町"),
           KenAllLine("0100921", "秋田県", "秋田市", "大町")});  // a second run of 秋田市
    EXPECT_EQ(Rows("秋田県", "秋田市", "泉"), Strings{"010-0816 泉"});
    EXPECT_EQ(Rows("秋田県", "秋田市", "大町"), Strings{"010-0921 大町"});
    EXPECT_EQ(Rows("秋田県", "秋田市", "旭町"), Strings{"018-3313 旭町"});
    EXPECT_EQ(Rows("秋田県", "秋田市", "中通"),
              (Strings{"010-0000 （掲載なし）", "018-3300 （掲載なし）"}));
}

TEST_F(WholeAddressTest, EmptyCityGivesNoRowsAndRowsNameTheirPrefecture) {
    Build({KenAllLine("0380000", "青森県", "外ヶ浜町", "以下に掲載がない場合"),
           KenAllLine("0200000", "岩手県", "盛岡市", "以下に掲載がない場合")});
    EXPECT_TRUE(Rows("", "", "本町").empty());
    EXPECT_TRUE(Rows("青森県", "", "本町").empty());
    auto rows =
        WholeAddressRows(session, rules, "", Sjis("外ヶ浜町"), "", DictionarySelection::General);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(U(text::GetField(rows[0], "\t", 3)), "青森県");
}

TEST_F(WholeAddressTest, BusinessEntryOnlyForItsWholeAddress) {
    Build(
        {KenAllLine("1000000", "東京都", "千代田区", "以下に掲載がない場合"),
         KenAllLine("1000013", "東京都", "千代田区", "霞が関")},
        {JigyosyoLine("1008901", "東京都", "千代田区", "霞が関", "１丁目３－１", "甲省", "ｺｳｼｮｳ"),
         JigyosyoLine("1008902", "東京都", "千代田区", "霞が関", "１丁目３－１", "乙庁"),
         JigyosyoLine("1008903", "東京都", "千代田区", "霞が関", "２丁目１番", "丙局"),
         JigyosyoLine("1008904", "東京都", "千代田区", "大手町", "１－１（私書箱１号）", "丁社")});
    auto business = DictionarySelection::Business;
    EXPECT_EQ(Rows("", "千代田区", "霞が関１丁目３－１", business),
              (Strings{"100-8901 霞が関１丁目３－１", "100-8902 霞が関１丁目３－１"}));
    EXPECT_EQ(Rows("", "千代田区", "霞が関1-3-1", business).size(), 2u);
    EXPECT_EQ(Rows("", "千代田区", "霞が関2-1", business), Strings{"100-8903 霞が関２丁目１番"});
    EXPECT_TRUE(Rows("", "千代田区", "霞が関1-3", business).empty());
    EXPECT_TRUE(Rows("", "千代田区", "霞が関", business).empty());  // no not-listed row
    EXPECT_EQ(Rows("", "千代田区", "大手町1-1(私書箱1号)", business),
              Strings{"100-8904 大手町１－１私書箱１号"});
    auto raw = RawRows("千代田区", "霞が関1-3-1", business);
    EXPECT_EQ(raw[0],
              "1000001\t100-8901\t東京都\t千代田区\t霞が関１丁目３－１\t甲省(ｺｳｼｮｳ)"
              "\t\t\t霞が関１丁目３－１");
    // Both dictionaries: general rows first, numbered on.
    auto both = RawRows("千代田区", "霞が関1-3-1", DictionarySelection::Both);
    ASSERT_EQ(both.size(), 3u);
    EXPECT_EQ(both[0].substr(0, 17), "0000001\t100-0013\t");
    EXPECT_EQ(both[2].substr(0, 8), "1000003\t");
}

TEST_F(WholeAddressTest, BusinessAddressAsPeopleWriteIt) {
    Build({KenAllLine("0200000", "岩手県", "盛岡市", "以下に掲載がない場合")},
          {JigyosyoLine("0208601", "岩手県", "盛岡市", "中央通",
                        "１丁目２－３（盛岡中央郵便局私書箱第５号）", "甲社"),
           JigyosyoLine("0208602", "岩手県", "盛岡市", "大通", "９－１８", "乙社"),
           JigyosyoLine("0208603", "岩手県", "盛岡市", "本町", "１１－１甲ビル２５Ｆ・２６Ｆ",
                        "丙社"),
           JigyosyoLine("0208604", "岩手県", "盛岡市", "大通", "９－１８－２", "丁社")});
    auto business = DictionarySelection::Business;
    struct Case {
        const char* remainder;
        Strings rows;
    } cases[] = {
        {"中央通１丁目２－３（盛岡中央郵便局私書箱第５号）",
         {"020-8601 中央通１丁目２－３盛岡中央郵便局私書箱第５号"}},
        {"中央通１丁目２－３", {"020-8601 中央通１丁目２－３盛岡中央郵便局私書箱第５号"}},
        {"大通９ー１８", {"020-8602 大通９－１８"}},
        {"大通９の１８", {"020-8602 大通９－１８"}},
        {"本町１１の１甲ビル２５・２６Ｆ", {"020-8603 本町１１－１甲ビル２５Ｆ・２６Ｆ"}},
        // Still only the whole address.
        {"大通９ー１", {}},
        {"中央通１丁目２", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rows("岩手県", "盛岡市", c.remainder, business), c.rows) << c.remainder;
}

TEST_F(WholeAddressTest, PoBoxWrittenAsPeopleWriteItAnswersThatBoxOnly) {
    Build(
        {KenAllLine("0200000", "岩手県", "盛岡市", "以下に掲載がない場合")},
        {JigyosyoLine("0208601", "岩手県", "盛岡市", "中央通",
                      "１丁目２－３（盛岡中央郵便局私書箱第５号）", "甲社"),
         JigyosyoLine("0208602", "岩手県", "盛岡市", "中央通",
                      "１丁目２－３（盛岡中央郵便局私書箱第６・７号）", "乙社"),
         JigyosyoLine("0208603", "岩手県", "盛岡市", "中央通", "１丁目２番３号", "丙社"),
         JigyosyoLine("0208604", "岩手県", "盛岡市", "大通",
                      "３丁目１（甲ビル）（盛岡中央郵便局私書箱第８号）", "丁社"),
         JigyosyoLine("0208605", "岩手県", "盛岡市", "本町", "１－１（１０Ｆ～１６Ｆ）", "戊社")});
    auto business = DictionarySelection::Business;
    const std::string box5 = "020-8601 中央通１丁目２－３盛岡中央郵便局私書箱第５号",
                      box67 = "020-8602 中央通１丁目２－３盛岡中央郵便局私書箱第６・７号",
                      box8 = "020-8604 大通３丁目１甲ビル盛岡中央郵便局私書箱第８号";
    struct Case {
        const char* remainder;
        Strings rows;
    } cases[] = {
        {"中央通１丁目２－３（盛岡中央郵便局私書箱第５号）", {box5}},
        {"中央通１丁目２－３盛岡中央郵便局私書箱第５号", {box5}},
        {"中央通1-2-3 盛岡中央郵便局 私書箱5号", {box5}},
        {"中央通１丁目２ー３(盛岡中央郵便局私書箱５号)", {box5}},
        {"中央通１－２－３　私書箱第５号", {box5}},
        {"盛岡中央郵便局私書箱第５号", {box5}},
        {"中央通１丁目２－３（盛岡中央郵便局私書箱第７号）", {box67}},
        // The building in the data's note may be left out, or written.
        {"大通３丁目１　盛岡中央郵便局私書箱８号", {box8}},
        {"大通３丁目１甲ビル 盛岡中央郵便局私書箱８号", {box8}},
        {"盛岡中央郵便局私書箱第８号", {box8}},
        // The street address alone is the business there without a box; a box that no
        // business at that address has is none of them.
        {"中央通１丁目２－３", {"020-8603 中央通１丁目２番３号"}},
        {"中央通１丁目２－３（盛岡中央郵便局私書箱第９号）", {}},
        {"中央通１丁目２－４（盛岡中央郵便局私書箱第５号）", {}},
        {"大通３丁目１", {box8}},
        // ～ in a business address is part of it (floors), not a range.
        {"本町１－１（１０Ｆ～１６Ｆ）", {"020-8605 本町１－１１０Ｆ～１６Ｆ"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rows("岩手県", "盛岡市", c.remainder, business), c.rows) << c.remainder;
    auto why = [&](const char* remainder) {
        auto rows = ExplainedWholeAddressRows(session, rules, Sjis("岩手県"), Sjis("盛岡市"),
                                              Sjis(remainder), business);
        return rows.size() == 1 ? rows[0].why : "rows: " + std::to_string(rows.size());
    };
    EXPECT_EQ(why("中央通1-2-3 盛岡中央郵便局 私書箱5号"), "PO box after the address, as written");
    EXPECT_EQ(why("中央通１－２－３　私書箱第５号"), "PO box number after the address");
    EXPECT_EQ(why("盛岡中央郵便局私書箱第５号"), "PO box of the post office, address left out");
}

// A box written with the name its post office had before (or any other office's name): at
// the street address the box number tells the business; an office written as the data
// writes it still chooses among the businesses with that number.
TEST_F(WholeAddressTest, PoBoxOfARenamedPostOfficeAnswersByItsNumberAtTheAddress) {
    Build({KenAllLine("1030000", "東京都", "中央区", "以下に掲載がない場合")},
          {JigyosyoLine("1038653", "東京都", "中央区", "日本橋室町",
                        "２丁目２番１号（にほんばし蔵前郵便局私書箱第１３号）", "甲銀行"),
           JigyosyoLine("1038654", "東京都", "中央区", "日本橋室町",
                        "２丁目２番１号（東京中央郵便局私書箱第１３号）", "乙銀行"),
           JigyosyoLine("1038655", "東京都", "中央区", "日本橋室町",
                        "２丁目２番１号（にほんばし蔵前郵便局私書箱第１４号）", "丙銀行")});
    auto business = DictionarySelection::Business;
    const std::string kura13 =
                          "103-8653 日本橋室町２丁目２番１号にほんばし蔵前郵便局私書箱第１３号",
                      chuo13 = "103-8654 日本橋室町２丁目２番１号東京中央郵便局私書箱第１３号";
    struct Case {
        const char* remainder;
        Strings rows;
    } cases[] = {
        {"日本橋室町２丁目２番１号（日本橋郵便局私書箱第１４号）",
         {"103-8655 日本橋室町２丁目２番１号にほんばし蔵前郵便局私書箱第１４号"}},
        {"日本橋室町2-2-1 日本橋郵便局 私書箱13号", {kura13, chuo13}},
        // The office as the data writes it chooses.
        {"日本橋室町２－２－１　東京中央郵便局私書箱第１３号", {chuo13}},
        {"日本橋室町２－２－１（にほんばし蔵前郵便局私書箱第１３号）", {kura13}},
        // Another street address, a number where the office would be, no such box, or no
        // address to anchor the box: nothing.
        {"日本橋室町２丁目２番２号（日本橋郵便局私書箱第１４号）", {}},
        {"日本橋室町２丁目２番１５日本橋郵便局私書箱第１４号", {}},
        {"日本橋室町２丁目２番１号（日本橋郵便局私書箱第１５号）", {}},
        {"日本橋郵便局私書箱第１４号", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rows("東京都", "中央区", c.remainder, business), c.rows) << c.remainder;
    auto rows = ExplainedWholeAddressRows(
        session, rules, Sjis("東京都"), Sjis("中央区"),
        Sjis("日本橋室町２丁目２番１号（日本橋郵便局私書箱第１４号）"), business);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].why, "PO box number at the address, post office written by another name");
}

TEST_F(WholeAddressTest, FindWholeAddressGivesTheResultRowsOfTheWrittenText) {
    Build({KenAllLine("3940000", "長野県", "岡谷市", "以下に掲載がない場合"),
           KenAllLine("3940005", "長野県", "岡谷市", "本町")});
    auto rows = RowsOf(
        FindWholeAddress(session, rules, Sjis("長野県 岡谷市本町"), DictionarySelection::General));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(U(rows[0]), "0000001\t394-0005\t長野県\t岡谷市\t本町\t\t\t");
    EXPECT_TRUE(FindWholeAddress(session, rules, "", DictionarySelection::General).empty());
}

TEST_F(WholeAddressTest, EachSearchSeesTheDictionaryAndRulesAsTheyAreNow) {
    Build({KenAllLine("3940000", "長野県", "岡谷市", "以下に掲載がない場合"),
           KenAllLine("3940005", "長野県", "岡谷市", "本町")});
    EXPECT_EQ(Rows("", "岡谷市", "本町"), Strings{"394-0005 本町"});
    test::BuildFixtureDictionaries(
        dir, {KenAllLine("3940000", "長野県", "岡谷市", "以下に掲載がない場合"),
              KenAllLine("3940006", "長野県", "岡谷市", "本町")});
    EXPECT_EQ(Rows("", "岡谷市", "本町"), Strings{"394-0006 本町"});  // same session, rebuilt files
    Build({KenAllLine("3940000", "長野県", "岡谷市", "以下に掲載がない場合"),
           KenAllLine("3940007", "長野県", "岡谷市", "本町（１丁目）")});
    EXPECT_EQ(Rows("", "岡谷市", "本町1丁目"), Strings{"394-0007 本町（１丁目）"});
    Rules({});
    Load();
    EXPECT_EQ(Rows("", "岡谷市", "本町1丁目"), Strings{"394-0007 本町（１丁目）"});
    EXPECT_EQ(Rows("", "岡谷市", "本町1-"),
              Strings{"394-0000 （掲載なし）"});  // 丁目 no block word now
}

// The cities a written city stands for are remembered per prefecture and city: asked again,
// in any order, after the memory of them was filled past its limit and forgotten, or with
// the same bytes cut differently between prefecture and city, the answers stay the same.
TEST_F(WholeAddressTest, RememberedCityMatchesAnswerLikeTheFirstTime) {
    Build({KenAllLine("0100000", "秋田県", "秋田市", "以下に掲載がない場合"),
           KenAllLine("0100001", "秋田県", "秋田市", "中通"),
           KenAllLine("0180000", "秋田県", "北秋田市", "以下に掲載がない場合"),
           KenAllLine("0180001", "秋田県", "北秋田市", "中通"),
           KenAllLine("3940000", "長野県", "岡谷市", "以下に掲載がない場合"),
           KenAllLine("3940005", "長野県", "岡谷市", "本町")});
    const std::vector<std::array<const char*, 3>> asked = {
        {"秋田県", "秋田市", "中通"}, {"", "秋田市", "中通"},       {"秋田県", "北秋田市", "中通"},
        {"秋田県秋", "田市", "中通"}, {"秋田", "県秋田市", "中通"}, {"長野県", "岡谷市", "本町"},
        {"秋田県", "岡谷市", "本町"}, {"", "岡谷市", "本町"},       {"", "市", "中通"}};
    auto answers = [&] {
        std::vector<std::vector<std::string>> all;
        for (const auto& a : asked) all.push_back(Rows(a[0], a[1], a[2]));
        return all;
    };
    const auto first = answers();
    EXPECT_EQ(first[0], (Strings{"010-0001 中通", "018-0001 中通"}));  // 北秋田市 contains it
    EXPECT_EQ(first[2], Strings{"018-0001 中通"});
    EXPECT_EQ(first[3], Strings{});
    EXPECT_EQ(first[6], Strings{});
    EXPECT_EQ(answers(), first);
    // More different cities than are remembered: the early ones are forgotten on the way.
    for (int i = 0; i < 25000; ++i) Rows("", "市" + std::to_string(i), "中通");
    EXPECT_EQ(answers(), first);
}

// Sessions that share the prepared tables each hold the tables they searched last: one
// that searched before the dictionary was rebuilt answers from the new one afterwards,
// whether or not another session met the rebuilt dictionary first.
TEST_F(WholeAddressTest, SharingSessionsEachSeeTheRebuiltDictionary) {
    Build({KenAllLine("3940000", "長野県", "岡谷市", "以下に掲載がない場合"),
           KenAllLine("3940005", "長野県", "岡谷市", "本町")});
    Session other;
    other.folder = dir.Path();
    dictionary::LoadDictionarySession(other);
    SharePreparedTowns(session, other);
    auto rows = [&](Session& s) {
        std::vector<std::string> shown;
        for (auto& row : WholeAddressRows(s, rules, "", Sjis("岡谷市"), Sjis("本町"),
                                          DictionarySelection::General))
            shown.push_back(U(text::GetField(row, "\t", 2)));
        return shown;
    };
    EXPECT_EQ(rows(session), Strings{"394-0005"});
    EXPECT_EQ(rows(other), Strings{"394-0005"});
    // Rebuilt twice: first met by the other session, then by this one.
    struct Step {
        const char* code;
        Session *first, *second;
        const char* shown;
    };
    for (const Step& step : {Step{"3940006", &other, &session, "394-0006"},
                             Step{"3940007", &session, &other, "394-0007"}}) {
        test::BuildFixtureDictionaries(
            dir, {KenAllLine("3940000", "長野県", "岡谷市", "以下に掲載がない場合"),
                  KenAllLine(step.code, "長野県", "岡谷市", "本町")});
        session.files->CheckNow(), other.files->CheckNow();
        EXPECT_EQ(rows(*step.first), Strings{step.shown});
        EXPECT_EQ(rows(*step.second), Strings{step.shown});
    }
}

TEST_F(WholeAddressTest, SessionsOnTwoThreadsShareThePreparedTownsAndAnswerAsOne) {
    Build({KenAllLine("0600000", "北海道", "札幌市中央区", "以下に掲載がない場合"),
           KenAllLine("0600042", "北海道", "札幌市中央区", "大通西（１～１９丁目）"),
           KenAllLine("0640820", "北海道", "札幌市中央区", "大通西（２０～２８丁目）"),
           KenAllLine("3940000", "長野県", "岡谷市", "以下に掲載がない場合"),
           KenAllLine("3940005", "長野県", "岡谷市", "本町"),
           KenAllLine("0493100", "北海道", "二海郡八雲町", "熊石一円")},
          {JigyosyoLine("0608703", "北海道", "札幌市中央区", "大通西", "５丁目１",
                        "札幌中央郵便局")});
    const std::vector<std::array<const char*, 2>> asked = {
        {"札幌市中央区", "大通西5-3"}, {"札幌市中央区", "大通西22丁目"},
        {"札幌市中央区", "南一条"},    {"岡谷市", "本町"},
        {"二海郡八雲町", "どこでも"},  {"札幌市中央区", "大通西５丁目１"}};
    std::vector<std::vector<SjisString>> expected;
    for (const auto& a : asked)
        expected.push_back(WholeAddressRows(session, rules, "", Sjis(a[0]), Sjis(a[1]),
                                            DictionarySelection::Both));
    // Fresh sessions, so that the cities are prepared while both threads ask for them.
    Load();
    Session other;
    other.folder = dir.Path();
    dictionary::LoadDictionarySession(other);
    SharePreparedTowns(session, other);
    EXPECT_EQ(PreparedTownsOf(other).Shared(), PreparedTownsOf(session).Shared());
    auto ask = [&](Session& s, std::vector<std::string>& wrong) {
        for (int round = 0; round < 200; ++round)
            for (size_t i = 0; i < asked.size(); ++i)
                if (WholeAddressRows(s, rules, "", Sjis(asked[i][0]), Sjis(asked[i][1]),
                                     DictionarySelection::Both) != expected[i])
                    wrong.push_back(asked[i][1]);
    };
    std::vector<std::string> wrongHere, wrongThere;
    std::thread there([&] { ask(other, wrongThere); });
    ask(session, wrongHere);
    there.join();
    EXPECT_TRUE(wrongHere.empty()) << wrongHere.size() << " answers differ, e.g. " << wrongHere[0];
    EXPECT_TRUE(wrongThere.empty()) << wrongThere.size() << " answers differ";
}

}  // namespace
}  // namespace zelmora::address
