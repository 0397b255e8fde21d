// Prefecture, city and remainder of written addresses; codes from given names.

#include "address/address_parts.h"

#include <gtest/gtest.h>

#include <memory>

#include "address/name_search.h"
#include "dictionary/builder.h"
#include "support/fixtures.h"
#include "support/real_data.h"
#include "text/fields.h"

namespace zelmora::address {
namespace {

using test::JigyosyoLine;
using test::KenAllLine;
using test::Sjis;

class AddressPartsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string longTown = "大通西（１～１９丁目）旭町三丁目の一部";  // crosses a 20-byte chunk
        test::BuildFixtureDictionaries(
            dir,
            {
                KenAllLine("0600000", "北海道", "札幌市中央区", "以下に掲載がない場合"),
                KenAllLine("0600042", "北海道", "札幌市中央区", longTown),
                KenAllLine("0640941", "北海道", "札幌市中央区", "旭ケ丘"),
                KenAllLine("0640942", "北海道", "札幌市中央区", "旭ケ丘東"),
                KenAllLine("0640943", "北海道", "札幌市中央区", "伏見"),
                KenAllLine("1040061", "東京都", "中央区", "銀座"),
                KenAllLine("2260025", "神奈川県", "横浜市緑区", "十日市場町"),
                KenAllLine("0430065", "北海道", "檜山郡江差町", "砂川"),
                KenAllLine("8618005", "熊本県", "熊本市北区", "龍田陳内"),
            },
            {
                JigyosyoLine("1048111", "東京都", "中央区", "銀座", "１丁目", "銀座見本商事"),
                JigyosyoLine("1048112", "東京都", "中央区", "銀座", "２丁目", "銀座見本銀行"),
            });
        dir.Write("ZELMOXF0.CFG", Sjis("ヶ\tケ\r\n"));
        session.folder = dir.Path();
        dictionary::LoadDictionarySession(session);
        rules = settings::LoadRuleSet(dir.Path());
    }

    test::TempDir dir;
    dictionary::Session session;
    settings::RuleSet rules;
};

// The split keeps its own rules: a city is a city of the index, and the three parts always
// hold the whole text (blanks aside).
TEST_F(AddressPartsTest, SplitAddressHead) {
    struct Case {
        const char* address;
        const char* prefecture;
        const char* city;
        const char* remainder;
    } cases[] = {
        {"神奈川県 横浜市緑区十日市場町", "神奈川県", "横浜市緑区", "十日市場町"},
        {"中央区銀座１－２－３", "東京都", "中央区", "銀座１－２－３"},
        {"東京都　中央区 銀座1-2", "東京都", "中央区", "銀座1-2"},
        {"札幌市中央区北一条", "北海道", "札幌市中央区", "北一条"},
        {"北海道札幌市中央区旭ケ丘５", "北海道", "札幌市中央区", "旭ケ丘５"},
        {"大阪府大阪市北区", "", "", "大阪府大阪市北区"},
        {"", "", "", ""},
        // No city of the index: the ward-less search and the variant characters belong to
        // the matcher (SearchHead), not to the split.
        {"北海道札幌市", "北海道", "", "札幌市"},
        {"北海道札幌市伏見", "北海道", "", "札幌市伏見"},
        {"札幌市西区伏見５", "", "", "札幌市西区伏見５"},
        {"北海道桧山郡江差町砂川", "北海道", "", "桧山郡江差町砂川"},
    };
    for (const auto& c : cases) {
        auto head = SplitAddressHead(session, rules, Sjis(c.address));
        EXPECT_EQ(head.prefecture, Sjis(c.prefecture)) << c.address;
        EXPECT_EQ(head.city, Sjis(c.city)) << c.address;
        EXPECT_EQ(head.remainder, Sjis(c.remainder)) << c.address;
        EXPECT_FALSE(head.wardLeftOut || head.variantCharacters) << c.address;
    }
}

// The head the matcher searches with: where the split finds no city, a city whose wards are
// in the index written without a known ward (an unknown ward name skipped), or a
// prefecture and city written with variant characters, named as the data spells them.
TEST_F(AddressPartsTest, SearchHead) {
    struct Case {
        const char* address;
        const char* prefecture;
        const char* city;
        const char* remainder;
        bool wardLeftOut, variant;
    } cases[] = {
        {"神奈川県 横浜市緑区十日市場町", "神奈川県", "横浜市緑区", "十日市場町", false, false},
        {"北海道札幌市", "北海道", "札幌市", "", true, false},
        {"北海道札幌市伏見", "北海道", "札幌市", "伏見", true, false},
        {"札幌市西区伏見５", "北海道", "札幌市", "伏見５", true, false},
        {"横浜市十日市場町", "神奈川県", "横浜市", "十日市場町", true, false},
        {"札幌市北七区５", "北海道", "札幌市", "北七区５", true, false},
        {"札幌市１区５", "北海道", "札幌市", "１区５", true, false},
        {"神奈川県札幌市伏見", "神奈川県", "", "札幌市伏見", false, false},
        {"北海道桧山郡江差町砂川", "北海道", "檜山郡江差町", "砂川", false, true},
        {"桧山郡江差町 砂川", "北海道", "檜山郡江差町", "砂川", false, true},
        // The town keeps its written form: the town comparison folds it on its own.
        {"北海道桧山郡江差町檜山", "北海道", "檜山郡江差町", "檜山", false, true},
        {"神奈川県桧山郡江差町砂川", "神奈川県", "", "桧山郡江差町砂川", false, false},
        {"北海道桧山郡", "北海道", "", "桧山郡", false, false},
    };
    for (const auto& c : cases) {
        auto head = SearchHead(session, rules, Sjis(c.address));
        EXPECT_EQ(head.prefecture, Sjis(c.prefecture)) << c.address;
        EXPECT_EQ(head.city, Sjis(c.city)) << c.address;
        EXPECT_EQ(head.remainder, Sjis(c.remainder)) << c.address;
        EXPECT_EQ(head.wardLeftOut, c.wardLeftOut) << c.address;
        EXPECT_EQ(head.variantCharacters, c.variant) << c.address;
    }
}

TEST_F(AddressPartsTest, TokyoWardStandsAtTheStartOrAfterTokyo) {
    std::string ward = Sjis("中央区"), tokyo = Sjis("東京都");
    EXPECT_EQ(CityInAddress(rules, Sjis("中央区銀座"), ward, tokyo).position, 1u);
    EXPECT_EQ(CityInAddress(rules, Sjis("東京都中央区銀座"), ward, tokyo).position, 7u);
    EXPECT_EQ(CityInAddress(rules, Sjis("札幌市中央区北一条"), ward, tokyo).position, 0u);
    EXPECT_EQ(CityInAddress(rules, Sjis("札幌市中央区北一条"), Sjis("札幌市中央区"), Sjis("北海道"))
                  .position,
              1u);
}

TEST_F(AddressPartsTest, CityRulesApplyToBothSides) {
    auto found = LeadingCity(session, rules, Sjis("札幌市中央区旭ヶ丘"), "");
    EXPECT_EQ(found.position, 1u);
    EXPECT_EQ(found.prefecture, Sjis("北海道"));
}

// The index is asked in its order: the first entry whose city stands anywhere in the address
// answers, at the place where that city first stands.
TEST_F(AddressPartsTest, LeadingCityTakesTheFirstIndexEntryFoundAnywhere) {
    const std::string pasted(1 << 20, 'a');  // a pasted megabyte
    struct Case {
        std::string address, prefecture;
        size_t position;
        const char* city;
        const char* cityPrefecture;
    } cases[] = {
        {Sjis("横浜市緑区と札幌市中央区"), "", 13, "札幌市中央区", "北海道"},
        {Sjis("中央区と札幌市中央区"), "", 9, "札幌市中央区", "北海道"},
        {Sjis("中央区と横浜市緑区"), "", 1, "中央区", "東京都"},
        {Sjis("銀座の中央区"), "", 0, "", ""},  // a ward in the middle is no Tokyo ward
        {Sjis("横浜市緑区と札幌市中央区"), Sjis("神奈川県"), 1, "横浜市緑区", "神奈川県"},
        {Sjis("札幌市中央区"), Sjis("神奈川県"), 0, "", ""},
        {pasted + Sjis("横浜市緑区"), "", pasted.size() + 1, "横浜市緑区", "神奈川県"},
        {pasted, "", 0, "", ""},
    };
    for (const auto& c : cases) {
        auto found = LeadingCity(session, rules, c.address, c.prefecture);
        std::string shown = c.address.substr(0, 40);
        EXPECT_EQ(found.position, c.position) << shown;
        EXPECT_EQ(found.city, Sjis(c.city)) << shown;
        EXPECT_EQ(found.prefecture, Sjis(c.cityPrefecture)) << shown;
    }
}

TEST_F(AddressPartsTest, ChangedCityRulesAreSeenByTheNextSplit) {
    std::string written = Sjis("さっぽろ市中央区伏見");
    EXPECT_EQ(SplitAddressHead(session, rules, written).city, "");
    dir.Write("ZELMOXF0.CFG", Sjis("ヶ\tケ\r\nさっぽろ市\t札幌市\r\n"));
    rules = settings::LoadRuleSet(dir.Path());
    EXPECT_EQ(SplitAddressHead(session, rules, written).city, Sjis("札幌市中央区"));
}

TEST_F(AddressPartsTest, LeadingPrefecture) {
    EXPECT_EQ(LeadingPrefecture(session, Sjis("神奈川県横浜市")).prefecture, Sjis("神奈川県"));
    EXPECT_FALSE(LeadingPrefecture(session, Sjis("横浜市")).found);
}

TEST_F(AddressPartsTest, LookupByNamesFirstAndNext) {
    std::string pref = Sjis("北海道"), city = Sjis("札幌市中央区");
    // 旭ケ丘 and 旭ケ丘東 follow each other: the next call finds the second.
    EXPECT_EQ(LookupByNames(session, pref, city, Sjis("旭ケ丘"), "", false), "064-0941");
    EXPECT_EQ(LookupByNames(session, pref, city, Sjis("旭ケ丘"), "", true), "064-0942");
    EXPECT_EQ(LookupByNames(session, pref, city, Sjis("旭ケ丘"), "", true), "");
    // A unique town: the next call gives nothing.
    EXPECT_EQ(LookupByNames(session, "", city, Sjis("伏見"), "", false), "064-0943");
    EXPECT_EQ(LookupByNames(session, "", city, Sjis("伏見"), "", true), "");
    // A fragment across two chunks of a long town text is not found.
    EXPECT_EQ(LookupByNames(session, pref, city, Sjis("目）旭"), "", false), "");
    // Without city or town there is no general lookup.
    EXPECT_EQ(LookupByNames(session, pref, "", Sjis("伏見"), "", false), "");
}

TEST_F(AddressPartsTest, LookupByNamesOfBusinesses) {
    std::string city = Sjis("中央区"), town = Sjis("銀座");
    EXPECT_EQ(LookupByNames(session, "", city, town, Sjis("見本銀行"), false), "104-8112");
    EXPECT_EQ(LookupByNames(session, "", city, town, Sjis("銀座見本"), false), "104-8111");
    EXPECT_EQ(LookupByNames(session, "", city, town, Sjis("銀座見本"), true), "104-8112");
    EXPECT_EQ(LookupByNames(session, "", "", "", Sjis("見本銀行"), false), "104-8112");
    session.businessEnabled = false;
    EXPECT_EQ(LookupByNames(session, "", city, town, Sjis("見本銀行"), false), "");
}

TEST_F(AddressPartsTest, CityRepresentativeCode) {
    EXPECT_EQ(CityRepresentativeCode(session, "", Sjis("札幌市中央区"), false), "060-0000");
    EXPECT_EQ(CityRepresentativeCode(session, Sjis("東京都"), Sjis("中央区"), false), "        ");
    EXPECT_EQ(CityRepresentativeCode(session, "", Sjis("市中央"), true), "060-0000");
    EXPECT_EQ(CityRepresentativeCode(session, "", Sjis("市中央"), false), "");
    EXPECT_EQ(CityRepresentativeCode(session, "", "", false), "");
}

// The published files: 2026-05 data in ../shared/data.
class RealDataParts : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { real = test::BuildRealDictionaries(false); }
    static void TearDownTestSuite() { real.reset(); }
    void SetUp() override {
        if (!real) GTEST_SKIP() << "published data not found";
        session.folder = real->dir.Path();
        dictionary::LoadDictionarySession(session);
        rules = settings::LoadRuleSet(session.folder);
    }
    static std::unique_ptr<test::RealDictionaries> real;
    dictionary::Session session;
    settings::RuleSet rules;
};
std::unique_ptr<test::RealDictionaries> RealDataParts::real;

TEST_F(RealDataParts, SplitsARealAddress) {
    auto head = SplitAddressHead(session, rules, Sjis("神奈川県 横浜市緑区十日市場町"));
    EXPECT_EQ(head.prefecture, Sjis("神奈川県"));
    EXPECT_EQ(head.city, Sjis("横浜市緑区"));
    EXPECT_EQ(head.remainder, Sjis("十日市場町"));
}

TEST_F(RealDataParts, ReadingSearchForYokohamaFindsYokohamaEntries) {
    auto rows = NameSearch(session, rules, "", Sjis("よこはま"), "", "", SearchMode::Reading,
                           DictionarySelection::Both);
    int yokohamaCity = 0;
    for (const auto& row : rows) {
        EXPECT_NE(text::GetField(row, "\t", 7).find(Sjis("ﾖｺﾊﾏ")), std::string::npos) << row;
        if (text::GetField(row, "\t", 4).rfind(Sjis("横浜市"), 0) == 0) ++yokohamaCity;
    }
    EXPECT_GT(yokohamaCity, 100);
}

}  // namespace
}  // namespace zelmora::address
