// Searches only read the dictionary folder: one that refuses new files (a shared or
// write-protected folder) loads and searches like any other. As root a folder's mode alone
// does not stop a write, so the test also lowers, for its own thread, the capability that
// lets root write anywhere.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "address/name_search.h"
#include "address/whole_address_search.h"
#include "support/fixtures.h"

namespace zelmora::address {
namespace {

using test::JigyosyoLine;
using test::KenAllLine;
using test::Sjis;

// The calling thread's effective capabilities without CAP_DAC_OVERRIDE while this lives.
// Capabilities belong to a thread on Linux, and the searches run in this one.
class WithoutPermissionOverride {
  public:
    WithoutPermissionOverride() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutPermissionOverride() {
        if (lowered_) syscall(SYS_capset, &header_, saved_);
    }
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

  private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

class ReadOnlyFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::BuildFixtureDictionaries(
            dir,
            {KenAllLine("1000000", "東京都", "中央区", "以下に掲載がない場合", "ﾁｭｳｵｳｸ",
                        "ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ"),
             KenAllLine("1040061", "東京都", "中央区", "銀座", "ﾁｭｳｵｳｸ", "ｷﾞﾝｻﾞ")},
            {JigyosyoLine("1048111", "東京都", "中央区", "銀座", "１丁目", "銀座見本商事",
                          "ｷﾞﾝｻﾞﾐﾎﾝ")});
        ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
    }
    void TearDown() override { chmod(dir.Path().c_str(), 0755); }

    test::TempDir dir;
    settings::RuleSet rules;
};

TEST_F(ReadOnlyFolderTest, SearchesFindTheirRows) {
    WithoutPermissionOverride lowered;
    int probe = open(dir.File("probe").c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_LT(probe, 0) << "the folder still takes new files: the test would prove nothing";
    ASSERT_EQ(errno, EACCES);

    dictionary::Session session;
    session.folder = dir.Path();
    dictionary::LoadDictionarySession(session);
    ASSERT_TRUE(session.generalPresent);
    auto codes = [](const std::vector<SjisString>& rows) {
        std::vector<std::string> out;
        for (const auto& row : rows) out.push_back(row.substr(8, 8));
        return out;
    };
    struct Case {
        const char* name;
        std::vector<SjisString> rows;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {"name search by town",
         NameSearch(session, rules, "", "", Sjis("銀座"), "", SearchMode::Kanji,
                    DictionarySelection::Both),
         {"104-0061", "104-8111"}},
        {"name search that finds nothing",
         NameSearch(session, rules, "", "", Sjis("丸の内"), "", SearchMode::Kanji,
                    DictionarySelection::Both),
         {}},
        {"whole address",
         RowsOf(FindWholeAddress(session, rules, Sjis("東京都中央区銀座１－２"),
                                 DictionarySelection::General)),
         {"104-0061"}},
        {"whole address that finds nothing",
         RowsOf(FindWholeAddress(session, rules, Sjis("大阪府大阪市北区梅田"),
                                 DictionarySelection::General)),
         {}},
    };
    for (const auto& c : cases) EXPECT_EQ(codes(c.rows), c.codes) << c.name;
}

}  // namespace
}  // namespace zelmora::address
