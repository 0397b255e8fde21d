// Both dictionaries built from the published files in ../shared/data (data of 2026-05).

#include "support/real_data.h"

#include <gtest/gtest.h>

#include <memory>

#include "dictionary/builder.h"
#include "dictionary/postal_lookup.h"
#include "dictionary/records.h"
#include "dictionary/session.h"
#include "support/fixtures.h"
#include "text/sjis.h"

namespace zelmora::dictionary {
namespace {

using test::Sjis;

class RealData : public ::testing::Test {
  protected:
    // Built once for the whole suite; real stays null when the published files are not found, and
    // SetUp then skips each test.
    static void SetUpTestSuite() { real = test::BuildRealDictionaries(true); }
    static void TearDownTestSuite() { real.reset(); }
    void SetUp() override {
        if (!real) GTEST_SKIP() << "published data not found";
        session.folder = real->dir.Path();
        // Each test loads its own session from the shared built folder, so a session flag one test
        // changes does not reach the next.
        LoadDictionarySession(session);
    }

    static std::unique_ptr<test::RealDictionaries> real;
    Session session;
};

std::unique_ptr<test::RealDictionaries> RealData::real;

TEST_F(RealData, BuildCountsMatchThePublishedFiles) {
    EXPECT_EQ(real->general.csvLines, 124825);
    EXPECT_EQ(real->general.entries, 124511);
    // There are more records than entries because a long entry spans several records.
    EXPECT_EQ(real->general.records, 130974);
    EXPECT_EQ(real->general.cityEntries, 1892);
    EXPECT_EQ(real->general.prefectureEntries, 47);
    EXPECT_EQ(real->business.entries, 22416);
    EXPECT_EQ(real->business.cityEntries, 1657);
    EXPECT_EQ(real->business.prefectureEntries, 47);
    EXPECT_EQ(real->dir.Read("Address.DAT").size(), 130974u * GeneralRecord::kSize);
    // Each record file holds fixed-size records only, and the postal index holds one fixed-size
    // entry per entry.
    EXPECT_EQ(real->dir.Read("IdxYub.IDX").size(), 124511u * PostalIndexEntry::kSize);
    EXPECT_EQ(PrefectureName(session, 1), Sjis("北海道") + "  ");
    EXPECT_EQ(PrefectureName(session, 47), Sjis("沖縄県") + "  ");
    // Prefecture numbers run from 1 to 47; 48 is past the table and gives "".
    EXPECT_EQ(PrefectureName(session, 48), "");
}

TEST_F(RealData, KnownCodes) {
    PostalEntry e;
    ASSERT_NE(PostalLookup(session, "100-0001", false, e), 0);
    EXPECT_EQ(e.kind, 1);
    EXPECT_EQ(e.city.substr(0, 8), Sjis("千代田区"));
    EXPECT_EQ(e.town, Sjis("千代田"));
    ASSERT_NE(PostalLookup(session, "060-0000", false, e), 0);
    EXPECT_EQ(e.town, Sjis("以下に掲載がない場合"));
    EXPECT_EQ(e.city.substr(0, 12), Sjis("札幌市中央区"));
}

TEST_F(RealData, SapporoChuoCatchAllCodeIs0600000) {
    std::string bytes = real->dir.Read("IdxCity.IDX");
    auto first = CityIndexEntry::Decode(bytes.data());
    EXPECT_EQ(GetText(first.city, 22), Sjis("札幌市中央区"));
    // The catch-all code is stored as 8 bytes including the hyphen.
    EXPECT_EQ(std::string(first.catchAllCode, 8), "060-0000");
}

TEST_F(RealData, Prefix100ListsGeneralRowsBeforeBusinessRows) {
    PostalEntry e;
    int general = 0, business = 0;
    bool order = true;
    for (bool next = false; PostalLookup(session, "100", next, e) != 0; next = true) {
        if (e.kind == 1) {
            ++general;
            // order turns false, and stays false, once a general row follows any business row.
            order = order && business == 0;
        } else {
            ++business;
        }
    }
    EXPECT_TRUE(order);
    EXPECT_GT(general, 0);
    EXPECT_EQ(business, 287);
}

TEST_F(RealData, OverlongBusinessAddressIsCutAtAWholeCharacter) {
    std::string bytes = real->dir.Read("AddressJ.DAT");
    size_t full = 0;
    for (size_t at = 0; at < bytes.size(); at += BusinessRecord::kSize) {
        auto r = BusinessRecord::Decode(bytes.data() + at);
        // townBlock is a 100-byte field; GetText returns its text.
        std::string town = GetText(r.townBlock, 100);
        // Fields of 99 bytes or more are counted so the test can show that at least one address
        // reached the cut.
        if (town.size() >= 99) ++full;
        // FitWholeChars must keep the whole text, so no stored address ends in the first byte of a
        // double-byte character.
        ASSERT_EQ(text::FitWholeChars(town, town.size()), town.size())
            << at / BusinessRecord::kSize;
    }
    EXPECT_GE(full, 1u);
}

}  // namespace
}  // namespace zelmora::dictionary
