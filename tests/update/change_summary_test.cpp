// The change summary between two dictionaries: codes added, removed and changed, counted
// per prefecture, read from fixture dictionaries and from the real data.

#include "update/change_summary.h"

#include <gtest/gtest.h>
#include <zip.h>

#include "dictionary/builder.h"
#include "support/fixtures.h"
#include "support/real_data.h"
#include "text/encoding.h"

namespace zelmora::update {
namespace {

using dictionary::DictionaryKind;
using test::KenAllLine;
using test::Sjis;
using test::TempDir;

// Two fixture dictionaries, before and after, and what comparing them says.
ChangeSummary Compare(const std::vector<std::string>& before,
                      const std::vector<std::string>& after) {
    // Each side is built in its own temporary folder; an empty "before" list builds nothing, so
    // the old snapshot reads a folder with no dictionary, which is how a first build is compared.
    TempDir old, now;
    if (!before.empty()) test::BuildFixtureDictionaries(old, before);
    test::BuildFixtureDictionaries(now, after);
    return CompareDictionaries(DictionarySnapshot(old.Path(), DictionaryKind::General),
                               DictionarySnapshot(now.Path(), DictionaryKind::General));
}

TEST(CompareDictionaries, SortsCodesIntoAddedRemovedAndChanged) {
    // 060-0001's two entries come in the other order, 900-0001's reading changes: no change.
    ChangeSummary s = Compare({KenAllLine("1000001", "東京都", "千代田区", "千代田"),
                               KenAllLine("1000003", "東京都", "千代田区", "一ツ橋"),
                               KenAllLine("0600001", "北海道", "札幌市中央区", "北一条西"),
                               KenAllLine("0600001", "北海道", "札幌市中央区", "北一条東"),
                               KenAllLine("9000001", "沖縄県", "那覇市", "港町", "ﾅﾊｼ", "ﾐﾅﾄﾏﾁ")},
                              {KenAllLine("0600001", "北海道", "札幌市中央区", "北一条東"),
                               KenAllLine("0600001", "北海道", "札幌市中央区", "北一条西"),
                               KenAllLine("1000001", "東京都", "千代田区", "千代田一丁目"),
                               KenAllLine("1000002", "東京都", "千代田区", "皇居外苑"),
                               KenAllLine("9000001", "沖縄県", "那覇市", "港町", "ﾅﾊｼ", "ﾐﾅﾄﾁｮｳ")});
    // Tokyo has one code only after (100-0002), one only before (100-0003) and one whose town
    // differs (100-0001); Hokkaido's reordered entries and Okinawa's new kana reading must not
    // count, so both prefectures are missing from byPrefecture.
    ASSERT_EQ(s.added.size(), 1u);
    EXPECT_EQ(s.added[0].code, "100-0002");
    ASSERT_EQ(s.removed.size(), 1u);
    EXPECT_EQ(s.removed[0].code, "100-0003");
    ASSERT_EQ(s.changed.size(), 1u);
    // A changed code keeps its addresses as city plus town text, before and after.
    EXPECT_EQ(s.changed[0].before, std::vector<SjisString>{Sjis("千代田区千代田")});
    EXPECT_EQ(s.changed[0].after, std::vector<SjisString>{Sjis("千代田区千代田一丁目")});
    const PrefectureCounts& tokyo = s.byPrefecture.at(Sjis("東京都"));
    // Only the sum is checked here; the formatted "東京都 1/1/1" line below pins each of the three
    // counts at one.
    EXPECT_EQ(tokyo.added + tokyo.removed + tokyo.changed, 3);
    EXPECT_EQ(s.byPrefecture.count(Sjis("北海道")), 0u);
    EXPECT_EQ(s.byPrefecture.count(Sjis("沖縄県")), 0u);

    // The summary comes out in CP932 and is turned into UTF-8 to match the literals; each expected
    // line is searched for anywhere in the text, so their order is not checked.
    std::string text = text::SjisToUtf8(FormatChangeSummary(s, "ken_all.zip"));
    for (const char* line : {"追加 1 件、削除 1 件、変更 1 件", "東京都 1/1/1",
                             "100-0001 東京都 千代田区千代田 → 千代田区千代田一丁目",
                             "100-0002 東京都 千代田区皇居外苑", "100-0003 東京都 千代田区一ツ橋"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST(CompareDictionaries, NoChangeAndFirstBuildAreSaidInOneLine) {
    std::vector<std::string> some = {KenAllLine("1000001", "東京都", "千代田区", "千代田")};
    // Identical dictionaries give the single "no change" line with the code count, and an empty
    // "before" gives the single "newly created" line.
    EXPECT_EQ(text::SjisToUtf8(FormatChangeSummary(Compare(some, some), "ken_all.zip")),
              "ken_all.zip の変更点: 変更はありません (1 件)\n");
    EXPECT_EQ(text::SjisToUtf8(FormatChangeSummary(Compare({}, some), "ken_all.zip")),
              "ken_all.zip の変更点: 新しく作成しました (郵便番号 1 件、エントリ 1 件)\n");
}

TEST(CompareDictionaries, ListsAreCutWhereAskedWithTheCountLeft) {
    // Five added codes 100-0000 to 100-0004 against one removed 999-9999; with a limit of 2 the
    // added list shows two and leaves 5 − 2 = 3 in the "ほか" count.
    std::vector<std::string> after;
    for (int i = 0; i < 5; ++i)
        after.push_back(KenAllLine("100000" + std::to_string(i), "東京都", "千代田区", "町"));
    ChangeSummary s = Compare({KenAllLine("9999999", "東京都", "千代田区", "町")}, after);
    std::string text = text::SjisToUtf8(FormatChangeSummary(s, "ken_all.zip", 2));
    EXPECT_NE(text.find("… ほか 3 件"), std::string::npos) << text;
}

TEST(DictionarySnapshot, JoinsContinuedTownsAndReadsBusinessEntriesInCodeOrder) {
    TempDir dir;
    // A folder with no dictionary built in it reads as an empty snapshot.
    EXPECT_EQ(DictionarySnapshot(dir.Path(), DictionaryKind::General).Size(), 0u);
    test::BuildFixtureDictionaries(
        dir,
        {KenAllLine("1000001", "東京都", "千代田区", "千代田"),
         KenAllLine("0600042", "北海道", "札幌市中央区", "大通西（１～１９丁目）")},
        {test::JigyosyoLine("1008798", "東京都", "千代田区", "大手町", "１丁目３－２",
                            "株式会社テスト")});
    DictionarySnapshot general(dir.Path(), DictionaryKind::General);
    ASSERT_EQ(general.Size(), 2u);
    // 060-0042 was given second but reads at index 0, so entries come in code order; its town
    // keeps its parentheses after the city.
    EXPECT_EQ(general.Code(0), "060-0042");
    EXPECT_EQ(text::SjisToUtf8(general.Text(0).address), "札幌市中央区大通西（１～１９丁目）");
    DictionarySnapshot business(dir.Path(), DictionaryKind::Business);
    ASSERT_EQ(business.Size(), 1u);
    // A business entry's address is city, town and street number, then a full-width space and the
    // business name.
    EXPECT_EQ(text::SjisToUtf8(business.Text(0).address),
              "千代田区大手町１丁目３－２　株式会社テスト");
}

TEST(DictionarySnapshot, KeepsTheOldDictionaryReadableAfterARebuild) {
    TempDir dir;
    test::BuildFixtureDictionaries(dir, {KenAllLine("1000001", "東京都", "千代田区", "千代田")});
    // The snapshot is taken before the second build into the same folder and must still give the
    // first dictionary's entry after it.
    DictionarySnapshot before(dir.Path(), DictionaryKind::General);
    test::BuildFixtureDictionaries(dir, {KenAllLine("9000001", "沖縄県", "那覇市", "港町")});
    ChangeSummary s =
        CompareDictionaries(before, DictionarySnapshot(dir.Path(), DictionaryKind::General));
    ASSERT_EQ(s.removed.size(), 1u);
    EXPECT_EQ(text::SjisToUtf8(s.removed[0].before.at(0)), "千代田区千代田");
    ASSERT_EQ(s.added.size(), 1u);
}

// The CSV inside a zip file, read whole.
std::string CsvOfZip(const std::string& zipPath) {
    // Only the archive's first entry is read whole; an archive that cannot be opened gives an
    // empty string, which the caller asserts against.
    int error = 0;
    zip_t* z = zip_open(zipPath.c_str(), ZIP_RDONLY, &error);
    if (!z) return "";
    zip_stat_t st;
    zip_stat_index(z, 0, 0, &st);
    std::string bytes(st.size, '\0');
    zip_file_t* f = zip_fopen_index(z, 0, 0);
    zip_fread(f, bytes.data(), bytes.size());
    zip_fclose(f);
    zip_discard(z);
    return bytes;
}

TEST(CompareDictionaries, RealDataAgainstACopyWithAFewEntriesEdited) {
    std::string shared = test::SharedDataFolder();
    // With no shared data folder the test is skipped, not failed.
    if (shared.empty()) GTEST_SKIP() << "the published data is not there";
    std::string csv = CsvOfZip(shared + "/ken_all.zip");
    ASSERT_FALSE(csv.empty());
    // One line removed (100-0004), one added (000-9999), one town changed (100-0005).
    auto lineOf = [&](const std::string& code) {
        // The range runs from just past the newline before the quoted code to just past the
        // newline after it, so it covers the whole line with its CR LF; on the first line rfind
        // gives npos, and npos + 1 wraps to 0.
        size_t at = csv.find("\"" + code + "\"");
        size_t begin = csv.rfind('\n', at) + 1;
        return std::make_pair(begin, csv.find('\n', at) + 1);
    };
    auto [removeBegin, removeEnd] = lineOf("1000004");
    std::string removed = csv.substr(removeBegin, removeEnd - removeBegin);
    csv.erase(removeBegin, removeEnd - removeBegin);
    csv += KenAllLine("0009999", "北海道", "札幌市中央区", "テスト町") + "\r\n";
    // Looked up after the erase and append, so the offsets match the edited text.
    auto [changeBegin, changeEnd] = lineOf("1000005");
    std::string line = csv.substr(changeBegin, changeEnd - changeBegin);
    size_t town = line.find(Sjis("丸の内"));
    ASSERT_NE(town, std::string::npos);
    // The town's offset within the line is added to the line's start, so only that line's town is
    // replaced.
    csv.replace(changeBegin + town, Sjis("丸の内").size(), Sjis("丸ノ内"));

    // The unedited data goes through the same general dictionary build as the edited copy, so any
    // difference comes from the three edits.
    auto real = test::BuildRealDictionaries(false);
    TempDir edited;
    edited.Write("KEN_ALL.CSV", csv);
    platform::SilentProgress progress;
    dictionary::BuildGeneralDictionary(edited.File("KEN_ALL.CSV"), edited.Path(), progress);
    ChangeSummary s =
        CompareDictionaries(DictionarySnapshot(real->dir.Path(), DictionaryKind::General),
                            DictionarySnapshot(edited.Path(), DictionaryKind::General));
    ASSERT_EQ(s.added.size(), 1u);
    EXPECT_EQ(s.added[0].code, "000-9999");
    ASSERT_EQ(s.removed.size(), 1u);
    EXPECT_EQ(s.removed[0].code, "100-0004");
    ASSERT_EQ(s.changed.size(), 1u);
    EXPECT_EQ(s.changed[0].code, "100-0005");
    // One entry removed and one added leave the entry count the same.
    EXPECT_EQ(s.entriesAfter, s.entriesBefore);
}

}  // namespace
}  // namespace zelmora::update
