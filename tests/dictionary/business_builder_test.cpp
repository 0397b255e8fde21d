// The business builder on small JIGYOSYO.CSV fixtures.

#include <gtest/gtest.h>

#include "dictionary/builder.h"
#include "dictionary/csv_source.h"
#include "dictionary/records.h"
#include "support/fixtures.h"
#include "support/real_data.h"

namespace zelmora::dictionary {
namespace {

using test::JigyosyoLine;
using test::ReadEntries;
using test::Sjis;
using test::TempDir;

void Build(const TempDir& dir, const std::vector<std::string>& lines) {
    platform::SilentProgress progress;
    dir.Write("JIGYOSYO.CSV", test::CsvFile(lines));
    BuildBusinessDictionary(dir.File("JIGYOSYO.CSV"), dir.Path(), progress);
}

TEST(BusinessBuilder, RecordJoinsTownAndBlock) {
    TempDir dir;
    Build(dir, {JigyosyoLine("1008799", "東京都", "千代田区", "丸の内", "１丁目９－１", "見本商事",
                             "ﾐﾎﾝｼｮｳｼﾞ"),
                JigyosyoLine("1008111", "東京都", "千代田区", "", "大手町２丁目", "見本銀行")});
    auto records = ReadEntries<BusinessRecord>(dir, "AddressJ.DAT");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(std::string(records[0].code, 8), "100-8799");
    EXPECT_EQ(GetText(records[0].townBlock, 100), Sjis("丸の内１丁目９－１"));
    EXPECT_EQ(GetText(records[0].name, 150), Sjis("見本商事"));
    EXPECT_EQ(GetText(records[0].nameReading, 120), Sjis("ﾐﾎﾝｼｮｳｼﾞ"));
    EXPECT_EQ(GetText(records[1].townBlock, 100), Sjis("大手町２丁目"));
}

TEST(BusinessBuilder, OverlongTownAndBlockIsCutAtAWholeCharacter) {
    TempDir dir;
    std::string block = "A";
    for (int i = 0; i < 55; ++i) block += "号";  // 111 bytes; byte 100 starts a character
    Build(dir, {JigyosyoLine("1008799", "東京都", "千代田区", "", block, "見本商事")});
    auto records = ReadEntries<BusinessRecord>(dir, "AddressJ.DAT");
    std::string stored = GetText(records[0].townBlock, 100);
    EXPECT_EQ(stored.size(), 99u);
    EXPECT_EQ(stored, Sjis(block).substr(0, 99));
    EXPECT_EQ(records[0].townBlock[99], ' ');
}

TEST(BusinessBuilder, CityIndexFollowsRunsWithZeroReadingAndNoSpecialCodes) {
    TempDir dir;
    Build(dir, {JigyosyoLine("1008799", "東京都", "千代田区", "丸の内", "", "A"),
                JigyosyoLine("1008111", "東京都", "千代田区", "大手町", "", "B"),
                JigyosyoLine("1048111", "東京都", "中央区", "銀座", "", "C"),
                JigyosyoLine("1008222", "東京都", "千代田区", "内幸町", "", "D"),
                JigyosyoLine("2268501", "神奈川県", "横浜市緑区", "十日市場町", "", "E")});
    auto cities = ReadEntries<CityIndexEntry>(dir, "IdxCityJ.IDX");
    ASSERT_EQ(cities.size(), 4u);
    std::vector<int32_t> records;
    for (const auto& c : cities) {
        records.push_back(c.recordNumber);
        EXPECT_EQ(std::string(c.cityReading, 40), std::string(40, '\0'));
        EXPECT_EQ(std::string(c.catchAllCode, 8), std::string(8, ' '));
        EXPECT_EQ(std::string(c.banchiFollowsCode, 8), std::string(8, '\0'));
    }
    EXPECT_EQ(records, (std::vector<int32_t>{1, 3, 4, 5}));
    auto prefectures = ReadEntries<PrefectureIndexEntry>(dir, "IdxKenJ.IDX");
    ASSERT_EQ(prefectures.size(), 2u);
    EXPECT_EQ(prefectures[1].cityIndexNumber, 4);
    auto keys = ReadEntries<PostalIndexEntry>(dir, "IdxYubJ.IDX");
    EXPECT_EQ(std::string(keys[0].code, 8), "100-8111");
    EXPECT_EQ(keys[0].recordNumber, 2);
}

TEST(BusinessBuilder, LeavesTheGeneralDictionaryAlone) {
    TempDir dir;
    test::BuildFixtureDictionaries(dir,
                                   {test::KenAllLine("1000001", "東京都", "千代田区", "千代田")});
    std::string general = dir.Read("Address.DAT");
    Build(dir, {JigyosyoLine("1008799", "東京都", "千代田区", "丸の内", "", "A")});
    EXPECT_EQ(dir.Read("Address.DAT"), general);
}

TEST(BusinessBuilder, EmptyPathAsksForTheFile) {
    platform::SilentProgress progress;
    try {
        BuildBusinessDictionary("", "/tmp", progress);
        FAIL() << "no error";
    } catch (const BuildError& e) {
        EXPECT_EQ(e.what(), Sjis("JIGYOSYO.CSV を指定してください。"));
    }
}

}  // namespace
}  // namespace zelmora::dictionary
