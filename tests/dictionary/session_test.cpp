// Loading the dictionary session: prefecture table and presence flags (the rule lists:
// tests/settings/rule_files_test.cpp).

#include "dictionary/session.h"

#include <gtest/gtest.h>

#include "dictionary/mapped_file.h"
#include "support/fixtures.h"

namespace zelmora::dictionary {
namespace {

using test::JigyosyoLine;
using test::KenAllLine;
using test::Sjis;
using test::TempDir;

// Builds a Session on dir and loads it the way a reader does.
Session LoadFrom(const TempDir& dir) {
    Session s;
    s.folder = dir.Path();
    LoadDictionarySession(s);
    return s;
}

TEST(Session, EmptyFolderLoadsSilently) {
    TempDir dir;
    Session s = LoadFrom(dir);
    // An empty folder throws nothing: names are empty and both presence flags are false.
    EXPECT_EQ(PrefectureName(s, 1), "");
    EXPECT_FALSE(s.generalPresent);
    EXPECT_FALSE(s.businessPresent);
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
    // PrefectureName is 1-based while the prefectures array is 0-based: number 2 is
    // prefectures[1].
    EXPECT_EQ(PrefectureName(s, 2), Sjis("東京都") + "  ");
    EXPECT_EQ(PrefectureName(s, 3), "");
    // 0 and any number past the filled entries give "".
    EXPECT_EQ(PrefectureName(s, 0), "");
    // Tokyo's general start is 3 because the two Hokkaido lines come first; its business start is
    // 2, taken from the business file by the same table position.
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
    // Without a business dictionary the business start stays 0.
    EXPECT_EQ(s.prefectures[0].businessStart, 0);
}

// Before a window's first drawing only the presence is noted: the same flags as the load
// gives, and no file read yet (the load reads the four files of a version together).
TEST(Session, PresenceNotedWithoutReading) {
    struct Case {
        const char* name;
        bool general, business;
    } cases[] = {{"none", false, false}, {"general", true, false}, {"both", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> business;
        if (c.business) business = {JigyosyoLine("1008000", "東京都", "千代田区", "", "", "Y")};
        // Business lines are built only together with general ones, so there is no case with
        // business alone.
        if (c.general)
            test::BuildFixtureDictionaries(dir, {KenAllLine("1000001", "東京都", "千代田区", "C")},
                                           business);
        Session noted;
        noted.folder = dir.Path();
        NoteDictionaryPresence(noted);
        EXPECT_EQ(noted.generalPresent, c.general);
        EXPECT_EQ(noted.businessPresent, c.business);
        // Version 0 and an empty first prefecture name are the checks that show nothing was read.
        EXPECT_EQ(noted.files->Version(), 0u);
        EXPECT_EQ(noted.prefectures[0].name[0], '\0');
        Session loaded = LoadFrom(dir);
        // The flags from the full load must match those noted without reading.
        EXPECT_EQ(loaded.generalPresent, noted.generalPresent);
        EXPECT_EQ(loaded.businessPresent, noted.businessPresent);
    }
}

}  // namespace
}  // namespace zelmora::dictionary
