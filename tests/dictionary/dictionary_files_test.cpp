// A running program and the dictionary files under it: files overwritten in place or cut
// short cost no signal, and a dictionary replaced by another process is seen whole.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "dictionary/builder.h"
#include "dictionary/mapped_file.h"
#include "dictionary/postal_lookup.h"
#include "dictionary/session.h"
#include "support/fixtures.h"
#include "support/quiet_fork.h"

namespace zelmora::dictionary {
namespace {

using test::KenAllLine;
using test::TempDir;

// count entries with codes from first on, in prefectures of perPrefecture entries each.
std::vector<std::string> Entries(int first, int count, int perPrefecture) {
    const char* prefectures[] = {"北海道", "青森県", "岩手県", "宮城県", "秋田県"};
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(KenAllLine(std::to_string(first + i), prefectures[i / perPrefecture % 5],
                                   "市" + std::to_string(i / 3), "町" + std::to_string(i)));
    return lines;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC);  // in place, as cp does
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
}

// The steps of one enumeration keep what their first step saw, so a file cut short
// between them is where a mapping of the file would fault.
TEST(DictionaryFiles, AFileCutShortOrOverwrittenInPlaceMidSearchKeepsTheOldBytes) {
    TempDir dir;
    test::BuildFixtureDictionaries(dir, Entries(1000001, 400, 100));
    const std::string original = dir.Read("Address.DAT");
    struct Case {
        const char* what;
        std::string replacement;
    } cases[] = {
        {"cut to 4096 bytes", original.substr(0, 4096)},
        {"cut to nothing", ""},
        {"overwritten by the same bytes", original},
    };
    for (const auto& c : cases) {
        Session session;
        session.folder = dir.Path();
        LoadDictionarySession(session);
        PostalEntry entry;
        ASSERT_GT(PostalLookup(session, "100", false, entry), 0) << c.what;
        WriteBytes(dir.File("Address.DAT"), c.replacement);
        int found = 1;
        while (PostalLookup(session, "100", true, entry) > 0) {
            EXPECT_EQ(entry.code.substr(0, 3), "100") << c.what;
            ++found;
        }
        EXPECT_EQ(found, 400) << c.what;
        WriteBytes(dir.File("Address.DAT"), original);
    }
}

// Overwriting in place in a loop while lookups run: every answer is one of the dictionary's,
// and the program is never stopped by a signal.
TEST(DictionaryFiles, LookupsSurviveAFileRewrittenInPlaceOverAndOver) {
    TempDir dir;
    test::BuildFixtureDictionaries(dir, Entries(1000001, 3000, 1000));
    const std::string original = dir.Read("Address.DAT");
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 300 && !done; ++i) {
            WriteBytes(dir.File("Address.DAT"), i % 2 ? original : original.substr(0, 4096));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        WriteBytes(dir.File("Address.DAT"), original);
        done = true;
    });
    Session session;
    session.folder = dir.Path();
    LoadDictionarySession(session);
    PostalEntry entry;
    long answers = 0;
    for (int i = 0; !done; i = (i + 1) % 3000) {
        std::string code = std::to_string(1000001 + i);
        code.insert(3, "-");
        try {
            for (bool next = false; PostalLookup(session, code, next, entry) > 0; next = true) {
                EXPECT_EQ(entry.code, code);
                ++answers;
            }
        } catch (const LookupError&) {
            // a damaged file, named: a clean stop of this lookup
        }
    }
    writer.join();
    EXPECT_GT(answers, 0);
}

// Another process rebuilds the dictionary with prefectures starting elsewhere: the running
// session reads its prefecture table again with the new files.
TEST(DictionaryFiles, ADictionaryReplacedByAnotherProcessIsSeenWithItsPrefectureTable) {
    TempDir dir;
    test::BuildFixtureDictionaries(dir, Entries(1000001, 30, 10));
    Session session;
    session.folder = dir.Path();
    LoadDictionarySession(session);
    ASSERT_EQ(session.prefectures[1].generalStart, 5);  // cities of 3 entries: 4 per prefecture

    TempDir source;
    source.Write("KEN_ALL.CSV", test::CsvFile(Entries(2000001, 60, 20)));
    pid_t child = test::ForkWhenOtherThreadsRest();
    if (child == 0) {
        platform::SilentProgress progress;
        try {
            BuildGeneralDictionary(source.File("KEN_ALL.CSV"), dir.Path(), progress);
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // beyond the check interval

    // The window lists the table from its first entry on.
    EXPECT_EQ(PrefectureName(session, 1), test::Sjis("北海道  "));
    EXPECT_EQ(session.prefectures[1].generalStart, 8);
    PostalEntry entry;
    EXPECT_GT(PostalLookup(session, "200-0001", false, entry), 0);
    EXPECT_EQ(PostalIndexSearch(session, "100", DictionaryKind::General), 0);
}

// Sessions of one process (the HTTP service's workers) share the reading of a file's
// version instead of reading it each; a file changed since is read afresh, never handed
// out from the reading of its old version.
TEST(DictionaryFiles, SessionsShareAReadingUntilTheFileChanges) {
    struct Case {
        const char* what;
        std::function<void(TempDir&)> change;
        const char* found;  // a code the changed dictionary holds
        const char* gone;   // one it no longer holds, "" none
    } cases[] = {
        {"rebuilt with other entries",
         [](TempDir& dir) {
             TempDir source;
             source.Write("KEN_ALL.CSV", test::CsvFile(Entries(2000001, 60, 20)));
             platform::SilentProgress progress;
             BuildGeneralDictionary(source.File("KEN_ALL.CSV"), dir.Path(), progress);
         },
         "200-0001", "100"},
        {"rewritten in place with the same bytes",
         [](TempDir& dir) { WriteBytes(dir.File("Address.DAT"), dir.Read("Address.DAT")); },
         "100-0001", ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        test::BuildFixtureDictionaries(dir, Entries(1000001, 30, 10));
        auto bytes = [&](Session& session) {
            return session.files->Open(dir.Path(), files::kAddress).Bytes().data();
        };
        Session first, second;
        for (Session* session : {&first, &second}) {
            session->folder = dir.Path();
            LoadDictionarySession(*session);
        }
        const char* before = bytes(first);
        EXPECT_EQ(bytes(second), before) << c.what;

        c.change(dir);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));  // beyond the check interval
        Session third;
        third.folder = dir.Path();
        LoadDictionarySession(third);
        EXPECT_NE(bytes(third), before) << c.what;
        PostalEntry entry;
        EXPECT_GT(PostalLookup(third, c.found, false, entry), 0) << c.what;
        if (*c.gone) {
            EXPECT_EQ(PostalIndexSearch(third, c.gone, DictionaryKind::General), 0) << c.what;
        }
        // The first session, asked again, sees the same version as the new one.
        EXPECT_GT(PostalLookup(first, c.found, false, entry), 0) << c.what;
        EXPECT_EQ(bytes(first), bytes(third)) << c.what;
    }
}

TEST(DictionaryFiles, ADirectoryOrAFifoInAFilesPlaceIsNamedWithoutBlocking) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("Address.DAT"));
    ASSERT_EQ(mkfifo(dir.File("IdxYub.IDX").c_str(), 0600), 0);
    for (const char* name : {"Address.DAT", "IdxYub.IDX"}) {
        try {
            MappedFile file(dir.File(name));
            ADD_FAILURE() << name << " was read";
        } catch (const LookupError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace zelmora::dictionary
