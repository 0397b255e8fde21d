// A build that fails never touches the dictionary in use, and says why.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "dictionary/builder.h"
#include "dictionary/csv_source.h"
#include "support/fixtures.h"
#include "support/quiet_fork.h"
#include "text/encoding.h"

namespace zelmora::dictionary {
namespace {

using test::KenAllLine;
using test::Sjis;
using test::TempDir;
using test::WriteZip;

// The four files of the general dictionary. Each test checks these byte for byte.
const char* const kGeneralFiles[] = {"Address.DAT", "IdxYub.IDX", "IdxCity.IDX", "IdxKen.IDX"};

// Codes run 1000000 + i and every town is distinct, so each line is one entry. For example, i = 3
// gives code "1000003" and town "町3".
std::vector<std::string> SomeLines(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(KenAllLine(std::to_string(1000000 + i), "東京都", "千代田区",
                                   "町" + std::to_string(i)));
    return lines;
}

// Names of the "_" files in the folder, blank-separated.
std::string LeftOver(const TempDir& dir) {
    // The build writes its new files under names starting with '_'; the missing-folder error names
    // _Address.DAT. Any such file left over means a failed build was not cleaned up.
    std::string names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        if (e.path().filename().string()[0] == '_') names += e.path().filename().string() + " ";
    return names;
}

// A folder holding a built dictionary, and its bytes to compare against later.
struct ExistingDictionary {
    TempDir dir;
    std::map<std::string, std::string> bytes;
    // One line is enough for a real dictionary whose bytes any failed build must not change.
    ExistingDictionary() {
        test::BuildFixtureDictionaries(dir, {KenAllLine("9000001", "沖縄県", "那覇市", "港町")});
        for (const char* name : kGeneralFiles) bytes[name] = dir.Read(name);
    }
    // The old files byte for byte, and nothing of the failed build left behind.
    void ExpectUnchanged() const {
        for (const char* name : kGeneralFiles) EXPECT_EQ(dir.Read(name), bytes.at(name)) << name;
        EXPECT_EQ(LeftOver(dir), "");
    }
};

// Returns the BuildError text, or an empty string when the build succeeds. Other exception types
// are not caught here.
std::string BuildErrorOf(const std::string& csv, const std::string& folder) {
    platform::SilentProgress progress;
    try {
        BuildGeneralDictionary(csv, folder, progress);
    } catch (const BuildError& e) {
        return e.what();
    }
    return {};
}

TEST(BuildFailure, LineNotInThePublishedFormatIsNamedAndNothingIsReplaced) {
    ExistingDictionary existing;
    auto lines = SomeLines(5);
    // The bad line is index 2, and the message counts from 1: "(3 行目)".
    lines[2] = "this is not a postal code line";
    existing.dir.Write("KEN_ALL.CSV", test::CsvFile(lines));
    std::string message = BuildErrorOf(existing.dir.File("KEN_ALL.CSV"), existing.dir.Path());
    EXPECT_NE(message.find(Sjis("(3 行目)")), std::string::npos) << message;
    existing.ExpectUnchanged();
}

// A town name opened with "（" goes on only over lines of the same entry; a line of another
// entry before the "）" is an error naming both lines, instead of swallowing the entries.
TEST(BuildFailure, UnclosedParenthesisBeforeAnotherEntryNamesBothLines) {
    // Each case opens "（" on one line and meets a line of another entry before any "）". The start
    // and stop texts name those two lines, counting from 1.
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        const char* start;
        const char* stop;
    } cases[] = {
        {"next code",
         {KenAllLine("1000001", "東京都", "千代田区", "千代田（"),
          KenAllLine("1000002", "東京都", "千代田区", "皇居外苑"),
          KenAllLine("1030001", "東京都", "中央区", "日本橋小伝馬町")},
         "の 1 行目",
         "、2 行目"},
        {"same code, other city",
         {KenAllLine("1000001", "東京都", "千代田区", "以下に掲載がない場合"),
          KenAllLine("1000001", "東京都", "千代田区", "大手町（１"),
          KenAllLine("1000001", "東京都", "中央区", "２丁目）")},
         "の 2 行目",
         "、3 行目"},
        {"short line",
         {KenAllLine("1000001", "東京都", "千代田区", "大手町（１"), "\"1000001\""},
         "の 1 行目",
         "、2 行目"},
    };
    for (const auto& c : cases) {
        ExistingDictionary existing;
        existing.dir.Write("KEN_ALL.CSV", test::CsvFile(c.lines));
        std::string message = BuildErrorOf(existing.dir.File("KEN_ALL.CSV"), existing.dir.Path());
        EXPECT_NE(message.find(Sjis(c.start)), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(Sjis(c.stop)), std::string::npos) << c.what << ": " << message;
        existing.ExpectUnchanged();
    }
}

// A source without one entry would replace a good dictionary with an empty one.
TEST(BuildFailure, SourceWithoutEntriesReplacesNothing) {
    ExistingDictionary existing;
    // Builds the business dictionary too, so the test can show that an empty JIGYOSYO.CSV leaves
    // AddressJ.DAT unchanged.
    test::BuildFixtureDictionaries(
        existing.dir, {KenAllLine("9000001", "沖縄県", "那覇市", "港町")},
        {test::JigyosyoLine("9008799", "沖縄県", "那覇市", "港町", "１", "那覇港")});
    std::string business = existing.dir.Read("AddressJ.DAT");
    existing.dir.Write("KEN_ALL.CSV", "");
    existing.dir.Write("JIGYOSYO.CSV", "");
    WriteZip(existing.dir.File("ken_all.zip"), "KEN_ALL.CSV", "");
    platform::SilentProgress progress;
    // An empty CSV and a zip with an empty entry must fail the same way, before any file is
    // replaced.
    for (const char* source : {"KEN_ALL.CSV", "ken_all.zip"}) {
        std::string message = BuildErrorOf(existing.dir.File(source), existing.dir.Path());
        EXPECT_NE(message.find(Sjis("郵便番号の行が１つもありません")), std::string::npos)
            << message;
        existing.ExpectUnchanged();
    }
    try {
        BuildBusinessDictionary(existing.dir.File("JIGYOSYO.CSV"), existing.dir.Path(), progress);
        ADD_FAILURE() << "an empty JIGYOSYO.CSV built";
    } catch (const BuildError& e) {
        EXPECT_NE(std::string(e.what()).find(Sjis("JIGYOSYO.CSV に郵便番号の行が１つもありません")),
                  std::string::npos);
    }
    EXPECT_EQ(existing.dir.Read("AddressJ.DAT"), business);
    EXPECT_EQ(LeftOver(existing.dir), "");
}

TEST(BuildFailure, MissingCsvIsNamed) {
    ExistingDictionary existing;
    std::string message =
        BuildErrorOf(existing.dir.File("nothere/KEN_ALL.CSV"), existing.dir.Path());
    EXPECT_NE(message.find("nothere/KEN_ALL.CSV"), std::string::npos) << message;
    existing.ExpectUnchanged();
}

TEST(BuildFailure, MissingTargetFolderIsNamed) {
    TempDir dir;
    dir.Write("KEN_ALL.CSV", test::CsvFile(SomeLines(1)));
    // No ExistingDictionary here: the target folder does not exist, so the message names the first
    // file the build tries to create in it.
    std::string message = BuildErrorOf(dir.File("KEN_ALL.CSV"), dir.File("no/such/folder"));
    EXPECT_NE(message.find("no/such/folder/_Address.DAT"), std::string::npos) << message;
}

TEST(BuildFailure, ZipThatBreaksHalfWayLeavesThePreviousDictionary) {
    ExistingDictionary existing;
    // 20000 lines make the archive big enough that corrupting the middle breaks reading partway
    // through, after the build has started.
    std::string csv = test::CsvFile(SomeLines(20000));
    WriteZip(existing.dir.File("ken_all.zip"), "KEN_ALL.CSV", csv);
    std::string zip = existing.dir.Read("ken_all.zip");
    // XOR with 0x5A flips bits in 64 bytes at the middle of the archive.
    for (size_t i = zip.size() / 2; i < zip.size() / 2 + 64; ++i)
        zip[i] = static_cast<char>(zip[i] ^ 0x5A);
    existing.dir.Write("ken_all.zip", zip);
    std::string message = BuildErrorOf(existing.dir.File("ken_all.zip"), existing.dir.Path());
    EXPECT_NE(message.find("ken_all.zip"), std::string::npos) << message;
    existing.ExpectUnchanged();
}

// An entry that cannot be opened (here: encrypted, and no password given) fails the build;
// the archive is closed on that path too (the sanitizer build sees a leak otherwise).
TEST(BuildFailure, ZipEntryThatCannotBeOpenedIsNamed) {
    ExistingDictionary existing;
    std::string csv = test::CsvFile(SomeLines(3));
    int error = 0;
    // ZIP_TRUNCATE makes a fresh archive. The buffer source does not copy csv, so csv must live
    // until zip_close.
    zip_t* z =
        zip_open(existing.dir.File("ken_all.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    zip_int64_t index =
        zip_file_add(z, "KEN_ALL.CSV", zip_source_buffer(z, csv.data(), csv.size(), 0), 0);
    ASSERT_GE(index, 0);
    // AES-256 encryption with a password that the build never gets, so the entry cannot be opened.
    ASSERT_EQ(zip_file_set_encryption(z, index, ZIP_EM_AES_256, "secret"), 0);
    ASSERT_EQ(zip_close(z), 0);
    std::string message = BuildErrorOf(existing.dir.File("ken_all.zip"), existing.dir.Path());
    EXPECT_NE(message.find(Sjis("zipファイルを読めません")), std::string::npos)
        << text::SjisToUtf8(message);
    existing.ExpectUnchanged();
}

// Sources far beyond the published files (a zip bomb, a file of one endless line) are
// refused while they are read, long before they cost memory, disk or the dictionary in use.
TEST(BuildFailure, SourcesBeyondThePublishedFilesAreRefusedWhileRead) {
    const std::string line = test::CsvFile(SomeLines(1));
    // Appends whole lines until the text has at least the given number of bytes. Repeated text
    // compresses very well, which the 40-times case relies on.
    auto repeated = [&line](size_t bytes) {
        std::string text;
        text.reserve(bytes + line.size());
        while (text.size() < bytes) text += line;
        return text;
    };
    auto lines = SomeLines(5);
    lines[3] = KenAllLine("1000003", "東京都", "千代田区", std::string(9000, 'x') + "町");
    struct Case {
        const char* what;
        const char* file;
        std::string content;
        const char* reason;
    } cases[] = {
        {"a line over 8 KiB", "KEN_ALL.CSV", test::CsvFile(lines),
         "line 4 is longer than 8192 bytes"},
        {"one endless line", "KEN_ALL.CSV", std::string(300 * 1024, 'x'),
         "line 1 is longer than 8192 bytes"},
        {"a zip that says it unpacks past 128 MB", "ken_all.zip", repeated(129u << 20),
         "unpacks to 129 MB, more than 128 MB"},
        {"a zip that unpacks to 40 times its size", "ken_all.zip", repeated(24u << 20),
         "unpacks to more than 40 times its size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExistingDictionary existing;
        std::string source = existing.dir.File(c.file);
        if (std::string(c.file) == "ken_all.zip")
            WriteZip(source, "KEN_ALL.CSV", c.content);
        else
            existing.dir.Write(c.file, c.content);
        std::string message = BuildErrorOf(source, existing.dir.Path());
        // The message must name the source file as well as the reason.
        EXPECT_NE(message.find(source), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        existing.ExpectUnchanged();
    }
}

// A new dictionary under half the entries of the one in use is refused when asked (the
// command line asks unless --force): a cut or wrong source must not cost the dictionary.
TEST(BuildFailure, ADictionaryUnderHalfTheOldOneIsRefusedWhenAsked) {
    // Refusal happens only when it is asked and the new count is under half: 5 to 2 is refused, 5
    // to 3 and 4 to 2 are not.
    struct Case {
        int before, after;
        bool refuse, refused;
    } cases[] = {
        {5, 2, true, true},    // under half
        {5, 3, true, false},   // more than half
        {4, 2, true, false},   // exactly half
        {5, 2, false, false},  // not asked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " -> " + std::to_string(c.after) +
                     (c.refuse ? "" : " not asked"));
        TempDir dir;
        test::BuildFixtureDictionaries(dir, SomeLines(c.before));
        std::string kept = dir.Read("IdxYub.IDX");
        std::filesystem::create_directories(dir.File("new"));
        dir.Write("new/KEN_ALL.CSV", test::CsvFile(SomeLines(c.after)));
        platform::SilentProgress progress;
        BuildOptions options;
        options.refuseShrinking = c.refuse;
        std::string message;
        try {
            BuildGeneralDictionary(dir.File("new/KEN_ALL.CSV"), dir.Path(), progress, options);
        } catch (const ShrinkRefused& e) {
            message = text::SjisToUtf8(e.what());
        }
        if (c.refused) {
            // For 5 to 2 the message reads "今 5 件、新しい辞書 2 件" and also names the new source file.
            EXPECT_NE(message.find("今 " + std::to_string(c.before) + " 件、新しい辞書 " +
                                   std::to_string(c.after) + " 件"),
                      std::string::npos)
                << message;
            EXPECT_NE(message.find(dir.File("new/KEN_ALL.CSV")), std::string::npos) << message;
            EXPECT_EQ(dir.Read("IdxYub.IDX"), kept);
            EXPECT_EQ(LeftOver(dir), "");
        } else {
            EXPECT_EQ(message, "");
            // One entry per line and 12 bytes per entry in IdxYub.IDX: 2 lines give 24 bytes.
            EXPECT_EQ(dir.Read("IdxYub.IDX").size(), c.after * 12u);
        }
    }
}

TEST(BuildFailure, FullDiskLeavesThePreviousDictionary) {
    ExistingDictionary existing;
    existing.dir.Write("KEN_ALL.CSV", test::CsvFile(SomeLines(3000)));
    // The child may write at most 64 KiB per file: like a disk that fills up.
    pid_t child = test::ForkWhenOtherThreadsRest();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, writing past the limit makes the write fail with an error the
        // build reports, instead of killing the child.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string message = BuildErrorOf(existing.dir.File("KEN_ALL.CSV"), existing.dir.Path());
        // Exit 3 only if the error names the temporary file that hit the limit. Any other outcome,
        // including a build that succeeds, gives 4.
        _exit(message.find("_Address.DAT") != std::string::npos ? 3 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    // Checked in the parent after the child exits: the old files are intact and no '_' file is
    // left.
    existing.ExpectUnchanged();
}

TEST(ZipSource, BuildsTheSameDictionaryAsTheCsvWithTheEntryTime) {
    TempDir fromCsv, fromZip;
    std::string csv = test::CsvFile(SomeLines(50));
    fromCsv.Write("KEN_ALL.CSV", csv);
    WriteZip(fromZip.File("ken_all.zip"), "KEN_ALL.CSV", csv);
    platform::SilentProgress progress;
    BuildGeneralDictionary(fromCsv.File("KEN_ALL.CSV"), fromCsv.Path(), progress);
    BuildGeneralDictionary(fromZip.File("ken_all.zip"), fromZip.Path(), progress);
    // The CSV and the zip entry with the same text must give the same bytes in all four files.
    for (const char* name : kGeneralFiles)
        EXPECT_EQ(fromZip.Read(name), fromCsv.Read(name)) << name;
    struct stat st {};
    ASSERT_EQ(stat(fromZip.File("Address.DAT").c_str(), &st), 0);
    // Address.DAT takes the zip entry's modification time. Zip times are stored in 2 s steps, so
    // up to 2 s of difference is allowed.
    EXPECT_LE(std::llabs(st.st_mtim.tv_sec - 1700000000LL), 2);  // zip times have 2 s steps
}

TEST(SourceNames, TellTheDictionaryByFileNameInAnyCase) {
    // The file name decides the dictionary, in any case. A path before it is fine, but extra
    // characters before or after the name are not.
    EXPECT_TRUE(IsGeneralSourceName("/x/KEN_ALL.CSV"));
    EXPECT_TRUE(IsGeneralSourceName("ken_all.zip"));
    EXPECT_FALSE(IsGeneralSourceName("/x/KEN_ALL.CSV.bak"));
    EXPECT_FALSE(IsGeneralSourceName("XKEN_ALL.CSV"));
    EXPECT_TRUE(IsBusinessSourceName("/data/jigyosyo.csv"));
    EXPECT_FALSE(IsBusinessSourceName("/data/KEN_ALL.CSV"));
}

}  // namespace
}  // namespace zelmora::dictionary
