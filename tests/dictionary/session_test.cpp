// Loading the dictionary session: prefecture table, presence flags and rule lists.

#include "dictionary/session.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace zelmora::dictionary {
namespace {

using test::JigyosyoLine;
using test::KenAllLine;
using test::Sjis;
using test::TempDir;

Session LoadFrom(const TempDir& dir) {
    Session s;
    s.folder = dir.Path();
    LoadDictionarySession(s);
    return s;
}

TEST(Session, EmptyFolderLoadsSilently) {
    TempDir dir;
    Session s = LoadFrom(dir);
    EXPECT_EQ(PrefectureName(s, 1), "");
    EXPECT_FALSE(s.generalPresent);
    EXPECT_FALSE(s.businessPresent);
    EXPECT_TRUE(s.cityRewriteRules.empty());
    EXPECT_TRUE(s.repeatNotations.empty());
}

TEST(Session, PrefectureTableTakesBusinessStartsByPosition) {
    TempDir dir;
    test::BuildFixtureDictionaries(dir,
                                   {KenAllLine("0600000", "北海道", "札幌市中央区", "A"),
                                    KenAllLine("0600001", "北海道", "札幌市北区", "B"),
                                    KenAllLine("1000001", "東京都", "千代田区", "C")},
                                   {JigyosyoLine("0608000", "北海道", "札幌市中央区", "", "", "X"),
                                    JigyosyoLine("1008000", "東京都", "千代田区", "", "", "Y")});
    Session s = LoadFrom(dir);
    EXPECT_EQ(PrefectureName(s, 1), Sjis("北海道") + "  ");
    EXPECT_EQ(PrefectureName(s, 2), Sjis("東京都") + "  ");
    EXPECT_EQ(PrefectureName(s, 3), "");
    EXPECT_EQ(PrefectureName(s, 0), "");
    EXPECT_EQ(s.prefectures[1].generalStart, 3);
    EXPECT_EQ(s.prefectures[1].businessStart, 2);
    EXPECT_TRUE(s.generalPresent);
    EXPECT_TRUE(s.businessPresent);
}

TEST(Session, OnlyGeneralDictionary) {
    TempDir dir;
    test::BuildFixtureDictionaries(dir, {KenAllLine("1000001", "東京都", "千代田区", "C")});
    Session s = LoadFrom(dir);
    EXPECT_TRUE(s.generalPresent);
    EXPECT_FALSE(s.businessPresent);
    EXPECT_EQ(s.prefectures[0].businessStart, 0);
}

TEST(Session, RuleFilesFeedTheirOwnLists) {
    TempDir dir;
    dir.Write("ZELMOXF0.CFG", Sjis("ヶ\tケ\r\n大字\t\r\n"));
    dir.Write("ZELMOXF2.CFG", Sjis("丁目\n番地\rＡ"));
    dir.Write("ZEDOROR3.CFG", "a\tb\tc#d\t\te\r\n");
    dir.Write("ZELMOCP1.CFG", Sjis("大字\r\n\r\n字"));
    Session s = LoadFrom(dir);
    ASSERT_EQ(s.cityRewriteRules.size(), 2u);
    EXPECT_EQ(s.cityRewriteRules[0].before, Sjis("ヶ"));  // city rules stay as written
    EXPECT_EQ(s.cityRewriteRules[1].after, "");
    EXPECT_TRUE(s.townRewriteRules.empty());  // ZELMOXF1.CFG is missing
    EXPECT_EQ(s.blockWords, (std::vector<std::string>{Sjis("丁目"), Sjis("番地"), "A"}));
    ASSERT_EQ(s.repeatNotations.size(), 1u);
    EXPECT_EQ(s.repeatNotations[0],
              (std::vector<std::string>{"a", "\t", "b", "\t", "c", "d", "\t", "", "\t", "e"}));
    EXPECT_EQ(s.omitList, (std::vector<std::string>{Sjis("大字"), "", Sjis("字")}));
}

TEST(Session, LoadingTwiceGivesTheSameLists) {
    TempDir dir;
    dir.Write("ZELMOXF1.CFG", Sjis("ヶ\tケ\n"));
    Session s;
    s.folder = dir.Path();
    LoadDictionarySession(s);
    LoadDictionarySession(s);
    ASSERT_EQ(s.townRewriteRules.size(), 1u);
    EXPECT_EQ(s.townRewriteRules[0].before, "\xB9");  // FullToHalf: ヶ -> ｹ
}

}  // namespace
}  // namespace zelmora::dictionary
