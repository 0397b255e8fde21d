// The general builder on small KEN_ALL.CSV fixtures.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "dictionary/builder.h"
#include "dictionary/csv_source.h"
#include "dictionary/records.h"
#include "support/fixtures.h"
#include "support/real_data.h"

namespace zelmora::dictionary {
namespace {

using test::KenAllLine;
using test::ReadEntries;
using test::Sjis;
using test::TempDir;

std::string Field(const char* bytes, size_t width) {
    return std::string(bytes, width);
}
std::string Padded(const std::string& utf8, size_t width) {
    std::string s = Sjis(utf8);
    s.resize(width, ' ');
    return s;
}

// Records the progress texts a build shows.
class RecordingMsgBox : public platform::ProgressReporter {
  public:
    void Show(const std::string& text, bool, int, int) override { texts.push_back(text); }
    void SetText(const std::string& text) override { texts.push_back(text); }
    void Hide() override { hidden = true; }
    bool Cancelled() const override { return false; }
    std::vector<std::string> texts;
    bool hidden = false;
};

BuildSummary Build(const TempDir& dir, const std::vector<std::string>& lines) {
    RecordingMsgBox progress;
    dir.Write("KEN_ALL.CSV", test::CsvFile(lines));
    return BuildGeneralDictionary(dir.File("KEN_ALL.CSV"), dir.Path(), progress);
}

TEST(GeneralBuilder, RecordFieldsSitAtTheirOffsets) {
    TempDir dir;
    Build(dir, {KenAllLine("1000001", "東京都", "千代田区", "千代田", "ﾁﾖﾀﾞｸ", "ﾁﾖﾀﾞ")});
    std::string bytes = dir.Read("Address.DAT");
    ASSERT_EQ(bytes.size(), 132u);
    EXPECT_EQ(bytes.substr(0, 8), "100-0001");
    EXPECT_EQ(bytes.substr(8, 8), Padded("東京都", 8));
    EXPECT_EQ(bytes.substr(16, 22), Padded("千代田区", 22));
    EXPECT_EQ(bytes.substr(38, 20), Padded("千代田", 20));
    EXPECT_EQ(bytes.substr(58, 40), Padded("ﾁﾖﾀﾞｸ", 40));
    EXPECT_EQ(bytes.substr(98, 30), Padded("ﾁﾖﾀﾞ", 30));
    EXPECT_EQ(bytes.substr(128, 4), std::string("\x01\x00\x00\x00", 4));
}

// Fields are copied in pieces whose size depends on the text's length; every length up to
// the widest field must come out whole and padded.
TEST(GeneralBuilder, FieldTextOfEveryLengthIsCopiedWhole) {
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::vector<std::string> lines;
    for (size_t n = 0; n <= 40; ++n)
        lines.push_back(KenAllLine(std::to_string(1000000 + n), "東京都", "千代田区",
                                   letters.substr(0, n % 21), letters.substr(0, n)));
    TempDir dir;
    Build(dir, lines);
    auto records = ReadEntries<GeneralRecord>(dir, "Address.DAT");
    ASSERT_EQ(records.size(), lines.size());
    for (size_t n = 0; n < records.size(); ++n) {
        EXPECT_EQ(Field(records[n].cityReading, 40), Padded(letters.substr(0, n), 40)) << n;
        EXPECT_EQ(Field(records[n].townChunk, 20), Padded(letters.substr(0, n % 21), 20)) << n;
    }
}

TEST(GeneralBuilder, ContinuationLinesJoinIntoOneEntryWithTheReadingTakenOnce) {
    TempDir dir;
    auto summary =
        Build(dir, {
                       KenAllLine("6048001", "京都府", "京都市中京区", "相生町（御幸町通寺町東入、",
                                  "", "ｱｲｵｲﾁｮｳ"),
                       KenAllLine("6048001", "京都府", "京都市中京区", "姉小路通", "", "ｱｲｵｲﾁｮｳ"),
                       KenAllLine("6048001", "京都府", "京都市中京区", "寺町西入）", "", "ｱｲｵｲﾁｮｳ"),
                       KenAllLine("6048002", "京都府", "京都市中京区", "東町", "", "ﾋｶﾞｼﾏﾁ"),
                   });
    EXPECT_EQ(summary.csvLines, 4);
    EXPECT_EQ(summary.entries, 2);
    auto records = ReadEntries<GeneralRecord>(dir, "Address.DAT");
    std::string town, reading;
    for (int k = 0; k < records[0].chunkCount; ++k) {
        town += std::string(records[k].townChunk, 20);
        reading += std::string(records[k].readingChunk, 30);
    }
    EXPECT_NE(town.find(Sjis("姉小路通")), std::string::npos);
    EXPECT_NE(town.find(Sjis("寺町西入）")), std::string::npos);
    EXPECT_EQ(reading.find(Sjis("ｱｲｵｲﾁｮｳｱｲｵｲﾁｮｳ")), std::string::npos);
    EXPECT_EQ(Field(records.back().townChunk, 20), Padded("東町", 20));
}

TEST(GeneralBuilder, DifferingContinuationReadingsAreAppended) {
    TempDir dir;
    Build(dir, {KenAllLine("6048001", "京都府", "京都市中京区", "相生町（東入、", "", "ｱｲｵｲ"),
                KenAllLine("6048001", "京都府", "京都市中京区", "西入）", "", "ﾁｮｳ")});
    auto records = ReadEntries<GeneralRecord>(dir, "Address.DAT");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(Field(records[0].readingChunk, 30), Padded("ｱｲｵｲﾁｮｳ", 30));
}

TEST(GeneralBuilder, TownTextIsCutIntoChunksAtWholeCharacters) {
    struct Case {
        const char* name;
        std::string town;  // CP932
        std::vector<size_t> chunkBytes;
    };
    std::string ten = Sjis("一二三四五六七八九十");  // 20 bytes
    std::vector<Case> cases = {
        {"20 bytes: one chunk", ten, {20}},
        {"21 bytes: two chunks", ten + "A", {20, 1}},
        {"double-byte character at byte 20", "A" + ten, {19, 2}},
        {"empty town: one record", "", {0}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string line = KenAllLine("1000001", "東京都", "千代田区", "X");
        line.replace(line.find("\"X\""), 3, "\"" + c.town + "\"");
        Build(dir, {line});
        auto records = ReadEntries<GeneralRecord>(dir, "Address.DAT");
        ASSERT_EQ(records.size(), c.chunkBytes.size()) << c.name;
        std::string joined;
        for (size_t k = 0; k < records.size(); ++k) {
            EXPECT_EQ(records[k].chunkCount, static_cast<int32_t>(records.size())) << c.name;
            std::string chunk = GetText(records[k].townChunk, 20);
            EXPECT_EQ(chunk.size(), c.chunkBytes[k]) << c.name << " chunk " << k;
            joined += chunk;
        }
        EXPECT_EQ(joined, c.town) << c.name;
    }
}

TEST(GeneralBuilder, LongReadingAddsARecordWithABlankTownChunk) {
    TempDir dir;
    Build(dir, {KenAllLine("1000001", "東京都", "千代田区", "千代田", "",
                           "ﾁﾖﾀﾞﾁﾖﾀﾞﾁﾖﾀﾞﾁﾖﾀﾞﾁﾖﾀﾞﾁﾖﾀﾞﾁﾖﾀﾞﾁﾖﾀﾞ")});  // 32 bytes
    auto records = ReadEntries<GeneralRecord>(dir, "Address.DAT");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].chunkCount, 2);
    EXPECT_EQ(Field(records[1].townChunk, 20), std::string(20, ' '));
    EXPECT_EQ(GetText(records[1].readingChunk, 30), "\xC0\xDE");  // ﾀﾞ
}

TEST(GeneralBuilder, CityRunsCarryTheirSpecialCodes) {
    TempDir dir;
    Build(dir,
          {
              KenAllLine("0600000", "北海道", "札幌市中央区", "以下に掲載がない場合"),
              KenAllLine("0640941", "北海道", "札幌市中央区", "旭ケ丘"),
              KenAllLine("0600001", "北海道", "札幌市北区", "北一条"),
              KenAllLine("0640942", "北海道", "札幌市中央区", "伏見"),  // interrupted city
              KenAllLine("0640000", "北海道", "札幌市中央区", "以下に掲載がない場合"),  // not first
              KenAllLine("0691234", "北海道", "夕張郡栗山町", "角田（番地）の次に番地がくる場合"),
              KenAllLine("1000000", "東京都", "千代田区", "以下に掲載がない場合"),
          });
    auto cities = ReadEntries<CityIndexEntry>(dir, "IdxCity.IDX");
    ASSERT_EQ(cities.size(), 5u);
    struct Expected {
        const char* city;
        const char* catchAll;
        const char* banchi;
        int32_t record;
    } expected[] = {
        {"札幌市中央区", "060-0000", "        ", 1}, {"札幌市北区", "        ", "        ", 3},
        {"札幌市中央区", "064-0000", "        ", 4}, {"夕張郡栗山町", "        ", "069-1234", 6},
        {"千代田区", "100-0000", "        ", 8},  // the entry before takes two records
    };
    for (size_t i = 0; i < cities.size(); ++i) {
        EXPECT_EQ(Field(cities[i].city, 22), Padded(expected[i].city, 22)) << i;
        EXPECT_EQ(Field(cities[i].catchAllCode, 8), expected[i].catchAll) << i;
        EXPECT_EQ(Field(cities[i].banchiFollowsCode, 8), expected[i].banchi) << i;
        EXPECT_EQ(cities[i].recordNumber, expected[i].record) << i;
    }
    auto prefectures = ReadEntries<PrefectureIndexEntry>(dir, "IdxKen.IDX");
    ASSERT_EQ(prefectures.size(), 2u);
    EXPECT_EQ(Field(prefectures[0].prefecture, 8), Padded("北海道", 8));
    EXPECT_EQ(prefectures[0].cityIndexNumber, 1);
    EXPECT_EQ(prefectures[1].cityIndexNumber, 5);
}

TEST(GeneralBuilder, PostalIndexIsSortedByCodeThenRecordNumber) {
    TempDir dir;
    std::string longTown = "一二三四五六七八九十一";  // two records
    Build(dir, {KenAllLine("1000002", "東京都", "千代田区", longTown),
                KenAllLine("1000001", "東京都", "千代田区", "A"),
                KenAllLine("1000002", "東京都", "千代田区", "B")});
    auto keys = ReadEntries<PostalIndexEntry>(dir, "IdxYub.IDX");
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(Field(keys[0].code, 8), "100-0001");
    EXPECT_EQ(keys[0].recordNumber, 3);
    EXPECT_EQ(Field(keys[1].code, 8), "100-0002");
    EXPECT_EQ(keys[1].recordNumber, 1);
    EXPECT_EQ(keys[2].recordNumber, 4);
}

TEST(GeneralBuilder, ProgressShowsEveryThousandRecordsThenTheIndexStep) {
    TempDir dir;
    std::vector<std::string> lines;
    for (int i = 0; i < 1001; ++i)
        lines.push_back(KenAllLine(std::to_string(1000000 + i), "東京都", "千代田区", "A"));
    RecordingMsgBox progress;
    dir.Write("KEN_ALL.CSV", test::CsvFile(lines));
    BuildGeneralDictionary(dir.File("KEN_ALL.CSV"), dir.Path(), progress);
    std::vector<std::string> expected = {Sjis("データ変換中"), Sjis("データ変換中 ( 件数 = 0 ）"),
                                         Sjis("データ変換中 ( 件数 = 1000 ）"), Sjis("索引作成中")};
    EXPECT_EQ(progress.texts, expected);
    EXPECT_TRUE(progress.hidden);
}

TEST(GeneralBuilder, FilesCarryTheCsvModificationTime) {
    TempDir dir;
    dir.Write("KEN_ALL.CSV", test::CsvFile({KenAllLine("1000001", "東京都", "千代田区", "A")}));
    timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.File("KEN_ALL.CSV").c_str(), times, 0), 0);
    platform::SilentProgress progress;
    BuildGeneralDictionary(dir.File("KEN_ALL.CSV"), dir.Path(), progress);
    for (const char* name : {"Address.DAT", "IdxYub.IDX", "IdxCity.IDX", "IdxKen.IDX"}) {
        struct stat st {};
        ASSERT_EQ(stat(dir.File(name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mtim.tv_sec, 1700000000) << name;
        EXPECT_NE(access(dir.File(std::string("_") + name).c_str(), F_OK), 0) << name;
    }
}

TEST(GeneralBuilder, UnclosedParenthesisEndsAtTheEndOfTheFile) {
    TempDir dir;
    auto summary = Build(dir, {KenAllLine("1000001", "東京都", "千代田区", "A（B"),
                               KenAllLine("1000001", "東京都", "千代田区", "C")});
    EXPECT_EQ(summary.entries, 1);
    EXPECT_EQ(summary.csvLines, 2);
}

TEST(GeneralBuilder, EmptyPathAsksForTheFile) {
    TempDir dir;
    platform::SilentProgress progress;
    try {
        BuildGeneralDictionary("", dir.Path(), progress);
        FAIL() << "no error";
    } catch (const BuildError& e) {
        EXPECT_EQ(e.what(), Sjis("KEN_ALL.CSV を指定してください。"));
    }
}

}  // namespace
}  // namespace zelmora::dictionary
