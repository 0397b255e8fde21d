// PostalIndexSearch and PostalLookup over small built dictionaries.

#include "dictionary/postal_lookup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "dictionary/mapped_file.h"
#include "dictionary/records.h"
#include "dictionary/session.h"
#include "support/fixtures.h"

namespace zelmora::dictionary {
namespace {

using test::JigyosyoLine;
using test::KenAllLine;
using test::Sjis;
using test::TempDir;

// Holds one dictionary folder per test, rebuilt by Build as often as a test needs; session is
// reloaded from it after each build.
class PostalLookupTest : public ::testing::Test {
  protected:
    void Load() {
        // A fresh Session is assigned first, so a flag a test changed (businessEnabled) or data of
        // an earlier build does not carry into the reload.
        session = Session();
        session.folder = dir.Path();
        LoadDictionarySession(session);
    }
    void Build(const std::vector<std::string>& general,
               const std::vector<std::string>& business = {}) {
        test::BuildFixtureDictionaries(dir, general, business);
        Load();
    }
    // "kind:code" for every entry of an enumeration.
    std::vector<std::string> All(const std::string& prefix) {
        std::vector<std::string> out;
        PostalEntry e;
        // The first call passes next=false to start at the prefix and later calls pass true to
        // continue; a return of 0 ends the enumeration, so e is read only after a non-zero return.
        for (bool next = false; PostalLookup(session, prefix, next, e) != 0; next = true)
            out.push_back(std::to_string(e.kind) + ":" + e.code);
        return out;
    }

    TempDir dir;
    Session session;
};

TEST_F(PostalLookupTest, GeneralEntriesComeBeforeBusinessOnes) {
    Build({KenAllLine("1000005", "東京都", "千代田区", "丸の内"),
           KenAllLine("1000001", "東京都", "千代田区", "千代田"),
           KenAllLine("1010001", "東京都", "千代田区", "神田")},
          {JigyosyoLine("1008799", "東京都", "千代田区", "丸の内", "", "A"),
           JigyosyoLine("1000001", "東京都", "千代田区", "千代田", "", "B")});
    // Within each kind the codes come out in code order even though 1000005 was given first; a
    // code present in both dictionaries is listed once per kind, and 101-0001 does not match
    // "100".
    EXPECT_EQ(All("100"),
              (std::vector<std::string>{"1:100-0001", "1:100-0005", "2:100-0001", "2:100-8799"}));
    EXPECT_EQ(All("100-0001"), (std::vector<std::string>{"1:100-0001", "2:100-0001"}));
    EXPECT_EQ(All("100-8"), (std::vector<std::string>{"2:100-8799"}));
    EXPECT_TRUE(All("102").empty());
    // With business entries turned off, a prefix that only business codes match yields nothing at
    // all.
    session.businessEnabled = false;
    EXPECT_EQ(All("100"), (std::vector<std::string>{"1:100-0001", "1:100-0005"}));
    EXPECT_TRUE(All("100-8").empty());
}

TEST_F(PostalLookupTest, FirstAndLastIndexPositionsAreFound) {
    Build({KenAllLine("0010000", "北海道", "札幌市北区", "A"),
           KenAllLine("5000000", "岐阜県", "岐阜市", "B"),
           KenAllLine("9999999", "沖縄県", "那覇市", "C")});
    // Positions are 1-based, and 0 means no match; the first and the last entry are both found,
    // and "000" (below every code) and "600" (between codes) give 0.
    EXPECT_EQ(PostalIndexSearch(session, "001", DictionaryKind::General), 1);
    EXPECT_EQ(PostalIndexSearch(session, "999-9999", DictionaryKind::General), 3);
    EXPECT_EQ(PostalIndexSearch(session, "500", DictionaryKind::General), 2);
    EXPECT_EQ(PostalIndexSearch(session, "600", DictionaryKind::General), 0);
    EXPECT_EQ(PostalIndexSearch(session, "000", DictionaryKind::General), 0);
    // No business dictionary: nothing, and no error.
    EXPECT_EQ(PostalIndexSearch(session, "001", DictionaryKind::Business), 0);
}

TEST_F(PostalLookupTest, SingleEntryIndexAndManySameCodes) {
    Build({KenAllLine("1000001", "東京都", "千代田区", "A")});
    EXPECT_EQ(All("100-0001"), (std::vector<std::string>{"1:100-0001"}));
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i)
        lines.push_back(KenAllLine(i % 2 ? "1000002" : "1000001", "東京都", "千代田区", "T"));
    Build(lines);
    // Twenty lines of each code are indexed in code order, so the first 100-0002 sits at 21: the
    // search returns the first of equal codes, not any one of them.
    EXPECT_EQ(PostalIndexSearch(session, "100-0002", DictionaryKind::General), 21);
    EXPECT_EQ(All("100-0002").size(), 20u);
}

TEST_F(PostalLookupTest, MultiRecordEntryIsReturnedOnceJoined) {
    std::string town = "大通西（１丁目～１９丁目、２０丁目を除く）の一部";
    Build({KenAllLine("0600042", "北海道", "札幌市中央区", town, "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ", "ｵｵﾄﾞｵﾘﾆｼ"),
           KenAllLine("0600043", "北海道", "札幌市中央区", "大通東")});
    PostalEntry e;
    // The long town fills several records, yet the first call returns 1 with the whole town
    // joined.
    ASSERT_EQ(PostalLookup(session, "060", false, e), 1);
    EXPECT_EQ(e.town, Sjis(town));
    EXPECT_EQ(e.townReading, Sjis("ｵｵﾄﾞｵﾘﾆｼ"));
    // The prefecture keeps its fixed width of 8 bytes: three double-byte CP932 characters plus two
    // blanks.
    EXPECT_EQ(e.prefecture, Sjis("北海道") + "  ");
    ASSERT_NE(PostalLookup(session, "060", true, e), 0);
    EXPECT_EQ(e.town, Sjis("大通東"));
    // After the last 060 entry, a further call returns 0.
    EXPECT_EQ(PostalLookup(session, "060", true, e), 0);
}

TEST_F(PostalLookupTest, BusinessEntryCarriesItsOwnFields) {
    Build({KenAllLine("1000001", "東京都", "千代田区", "千代田")},
          {JigyosyoLine("1008799", "東京都", "千代田区", "丸の内", "１丁目", "見本商事", "ﾐﾎﾝ")});
    PostalEntry e;
    ASSERT_EQ(PostalLookup(session, "100-8799", false, e), 1);
    EXPECT_EQ(e.kind, 2);
    // Only the first 12 bytes (six double-byte characters) are compared, since the stored field
    // runs longer; town and block come back joined in townBlock.
    EXPECT_EQ(e.townBlock.substr(0, 12), Sjis("丸の内１丁目"));
    EXPECT_EQ(e.businessName.substr(0, 8), Sjis("見本商事"));
    // A business entry leaves town empty, as its address is carried in townBlock.
    EXPECT_TRUE(e.town.empty());
}

TEST_F(PostalLookupTest, RebuiltDictionaryIsSeenByTheNextFirstCall) {
    Build({KenAllLine("1000001", "東京都", "千代田区", "旧町")});
    EXPECT_EQ(All("100"), (std::vector<std::string>{"1:100-0001"}));
    Build({KenAllLine("1000001", "東京都", "千代田区", "新町"),
           KenAllLine("1000002", "東京都", "千代田区", "別町")});
    PostalEntry e;
    // After a rebuild and reload, the first call already returns the new town, not the old one.
    ASSERT_EQ(PostalLookup(session, "100-0001", false, e), 1);
    EXPECT_EQ(e.town, Sjis("新町"));
    EXPECT_EQ(All("100").size(), 2u);
}

// A ChunkCount that does not match the records following it (a damaged file) is refused
// naming the file, rather than joining the rest of the file into one town.
TEST_F(PostalLookupTest, DamagedChunkCountNamesTheFile) {
    // Records: 1-3 one entry of three chunks, 4 and 5 single-record entries.
    std::vector<std::string> lines = {
        KenAllLine("0600042", "北海道", "札幌市中央区",
                   "大通西（１丁目～１９丁目、２０丁目を除く）の一部"),
        KenAllLine("0600043", "北海道", "札幌市中央区", "大通東"),
        KenAllLine("0600044", "北海道", "札幌市中央区", "大通南")};
    // record is the 1-based record whose ChunkCount field is overwritten with count; damaged must
    // raise a LookupError while intact still enumerates normally, so the damage is refused per
    // entry, not per file.
    struct Case {
        const char* what;
        int record;
        int32_t count;
        const char* damaged;  // the code whose lookup meets the damage
        const char* intact;   // a code that still answers
    } cases[] = {
        {"far past the end", 1, 0x7fffffff, "060-0042", "060-0043"},
        {"zero", 4, 0, "060-0043", "060-0044"},
        {"negative", 4, -1, "060-0043", "060-0042"},
        {"into the next entry", 4, 2, "060-0043", "060-0044"},
        {"past the end of the file", 5, 2, "060-0044", "060-0043"},
        {"one less than its chunks", 1, 2, "060-0042", "060-0044"},
        {"a chunk of another count", 2, 5, "060-0042", "060-0043"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Build(lines);
        std::string path = dir.Path() + "/Address.DAT";
        // The size check confirms the five-record layout before fixed offsets are patched.
        ASSERT_EQ(std::filesystem::file_size(path), 5 * GeneralRecord::kSize);
        {
            // The stream lives in its own block so it is closed, and its bytes written, before
            // Load reads the file.
            std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
            char bytes[4];
            PutInt32(bytes, c.count);
            // The offset is the record start plus the field offset: for record 4, 3 * kSize +
            // kChunkCount.
            f.seekp((c.record - 1) * GeneralRecord::kSize + GeneralRecord::kChunkCount);
            f.write(bytes, 4);
        }
        Load();
        PostalEntry e;
        try {
            PostalLookup(session, c.damaged, false, e);
            // Reaching here means the lookup did not throw; the town size shows how much was
            // wrongly joined.
            ADD_FAILURE() << "no error; town of " << e.town.size() << " bytes";
        } catch (const LookupError& error) {
            // The message must contain the full path of the damaged file.
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
        // An undamaged entry in the same file still comes back alone and without an exception.
        EXPECT_EQ(All(c.intact), (std::vector<std::string>{std::string("1:") + c.intact}));
    }
}

TEST_F(PostalLookupTest, MissingGeneralDictionaryIsAnError) {
    Load();
    PostalEntry e;
    // A missing general dictionary throws, while a missing business one only yields 0 (see
    // FirstAndLastIndexPositionsAreFound).
    EXPECT_THROW(PostalLookup(session, "100", false, e), LookupError);
}

}  // namespace
}  // namespace zelmora::dictionary
