// A build that fails never touches the dictionary in use, and says why.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <map>

#include "dictionary/builder.h"
#include "dictionary/csv_source.h"
#include "support/fixtures.h"

namespace zelmora::dictionary {
namespace {

using test::KenAllLine;
using test::Sjis;
using test::TempDir;

const char* const kGeneralFiles[] = {"Address.DAT", "IdxYub.IDX", "IdxCity.IDX", "IdxKen.IDX"};

std::vector<std::string> SomeLines(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(KenAllLine(std::to_string(1000000 + i), "東京都", "千代田区", "町" + std::to_string(i)));
    return lines;
}

// A folder holding a built dictionary, and its bytes to compare against later.
struct ExistingDictionary {
    TempDir dir;
    std::map<std::string, std::string> bytes;
    ExistingDictionary() {
        test::BuildFixtureDictionaries(dir, {KenAllLine("9000001", "沖縄県", "那覇市", "港町")});
        for (const char* name : kGeneralFiles) bytes[name] = dir.Read(name);
    }
    void ExpectUnchanged() const {
        for (const char* name : kGeneralFiles) EXPECT_EQ(dir.Read(name), bytes.at(name)) << name;
    }
};

std::string BuildErrorOf(const std::string& csv, const std::string& folder) {
    platform::SilentMsgBox progress;
    try {
        BuildGeneralDictionary(csv, folder, progress);
    } catch (const BuildError& e) {
        return e.what();
    }
    return {};
}

void WriteZip(const std::string& zipPath, const std::string& entry, const std::string& content) {
    int error = 0;
    zip_t* z = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    zip_source_t* src = zip_source_buffer(z, content.data(), content.size(), 0);
    zip_int64_t index = zip_file_add(z, entry.c_str(), src, ZIP_FL_OVERWRITE);
    ASSERT_GE(index, 0);
    zip_file_set_mtime(z, index, 1700000000, 0);
    ASSERT_EQ(zip_close(z), 0);
}

TEST(BuildFailure, LineNotInThePublishedFormatIsNamedAndNothingIsReplaced) {
    ExistingDictionary existing;
    auto lines = SomeLines(5);
    lines[2] = "this is not a postal code line";
    existing.dir.Write("KEN_ALL.CSV", test::CsvFile(lines));
    std::string message = BuildErrorOf(existing.dir.File("KEN_ALL.CSV"), existing.dir.Path());
    EXPECT_NE(message.find(Sjis("(3 行目)")), std::string::npos) << message;
    existing.ExpectUnchanged();
}

TEST(BuildFailure, MissingCsvIsNamed) {
    ExistingDictionary existing;
    std::string message = BuildErrorOf(existing.dir.File("nothere/KEN_ALL.CSV"), existing.dir.Path());
    EXPECT_NE(message.find("nothere/KEN_ALL.CSV"), std::string::npos) << message;
    existing.ExpectUnchanged();
}

TEST(BuildFailure, MissingTargetFolderIsNamed) {
    TempDir dir;
    dir.Write("KEN_ALL.CSV", test::CsvFile(SomeLines(1)));
    std::string message = BuildErrorOf(dir.File("KEN_ALL.CSV"), dir.File("no/such/folder"));
    EXPECT_NE(message.find("no/such/folder/_Address.DAT"), std::string::npos) << message;
}

TEST(BuildFailure, ZipThatBreaksHalfWayLeavesThePreviousDictionary) {
    ExistingDictionary existing;
    std::string csv = test::CsvFile(SomeLines(20000));
    WriteZip(existing.dir.File("ken_all.zip"), "KEN_ALL.CSV", csv);
    std::string zip = existing.dir.Read("ken_all.zip");
    for (size_t i = zip.size() / 2; i < zip.size() / 2 + 64; ++i) zip[i] = static_cast<char>(zip[i] ^ 0x5A);
    existing.dir.Write("ken_all.zip", zip);
    std::string message = BuildErrorOf(existing.dir.File("ken_all.zip"), existing.dir.Path());
    EXPECT_NE(message.find("ken_all.zip"), std::string::npos) << message;
    existing.ExpectUnchanged();
}

TEST(BuildFailure, FullDiskLeavesThePreviousDictionary) {
    ExistingDictionary existing;
    existing.dir.Write("KEN_ALL.CSV", test::CsvFile(SomeLines(3000)));
    // The child may write at most 64 KiB per file: like a disk that fills up.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string message = BuildErrorOf(existing.dir.File("KEN_ALL.CSV"), existing.dir.Path());
        _exit(message.find("_Address.DAT") != std::string::npos ? 3 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    existing.ExpectUnchanged();
}

TEST(ZipSource, BuildsTheSameDictionaryAsTheCsvWithTheEntryTime) {
    TempDir fromCsv, fromZip;
    std::string csv = test::CsvFile(SomeLines(50));
    fromCsv.Write("KEN_ALL.CSV", csv);
    WriteZip(fromZip.File("ken_all.zip"), "KEN_ALL.CSV", csv);
    platform::SilentMsgBox progress;
    BuildGeneralDictionary(fromCsv.File("KEN_ALL.CSV"), fromCsv.Path(), progress);
    BuildGeneralDictionary(fromZip.File("ken_all.zip"), fromZip.Path(), progress);
    for (const char* name : kGeneralFiles) EXPECT_EQ(fromZip.Read(name), fromCsv.Read(name)) << name;
    struct stat st {};
    ASSERT_EQ(stat(fromZip.File("Address.DAT").c_str(), &st), 0);
    EXPECT_LE(std::llabs(st.st_mtim.tv_sec - 1700000000LL), 2);  // zip times have 2 s steps
}

TEST(SourceNames, TellTheDictionaryByFileNameInAnyCase) {
    EXPECT_TRUE(IsGeneralSourceName("/x/KEN_ALL.CSV"));
    EXPECT_TRUE(IsGeneralSourceName("ken_all.zip"));
    EXPECT_FALSE(IsGeneralSourceName("/x/KEN_ALL.CSV.bak"));
    EXPECT_FALSE(IsGeneralSourceName("XKEN_ALL.CSV"));
    EXPECT_TRUE(IsBusinessSourceName("/data/jigyosyo.csv"));
    EXPECT_FALSE(IsBusinessSourceName("/data/KEN_ALL.CSV"));
}

}  // namespace
}  // namespace zelmora::dictionary
