// Updating a dictionary from a server: a full update, "not modified" answers, and every
// failure leaving the dictionary in use byte for byte as it was.

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>
#include <zip.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <ostream>
#include <random>

#include "dictionary/builder.h"
#include "fixture_server.h"
#include "platform/message_pump.h"
#include "support/fixtures.h"
#include "support/run_command.h"
#include "text/encoding.h"
#include "update/download.h"
#include "update/updater.h"

namespace zelmora::update {
namespace {

using dictionary::DictionaryKind;
using test::KenAllLine;
using test::TempDir;
using test::WriteZip;

// Old dictionary holds 1000001 and 1000003, so these three lines mean two entries added (1000002,
// 0600000), one removed (1000003) and none changed.
std::vector<std::string> NewLines() {
    return {KenAllLine("1000001", "東京都", "千代田区", "千代田"),
            KenAllLine("1000002", "東京都", "千代田区", "皇居外苑"),
            KenAllLine("0600000", "北海道", "札幌市中央区", "以下に掲載がない場合")};
}

// What an update may change in a folder, with its bytes: the dictionaries, Update.INI and
// the change reports, and any work folder left behind (the builder's own "_" files are
// its business).
std::map<std::string, std::string> Snapshot(const TempDir& dir) {
    // Maps each file name to its bytes; work folders get a placeholder instead of their contents,
    // so two snapshots are equal only if the dictionaries, Update.INI and reports are identical
    // byte for byte.
    std::map<std::string, std::string> files;
    if (DIR* d = opendir(dir.Path().c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            // Work folders start with "__#update", which also starts with '_', so they must be
            // excepted from the skip of underscore names; e.g. "_tmp" is skipped, "__#update1" is
            // kept as a placeholder, "KEN_ALL.CSV" is read.
            if (name == "." || name == ".." || (name[0] == '_' && name.rfind("__#update", 0) != 0))
                continue;
            files[name] = name.rfind("__#update", 0) == 0 ? "(work folder)" : dir.Read(name);
        }
        closedir(d);
    }
    return files;
}

// The served folder (published files and broken ones) and a dictionary folder holding an
// older dictionary.
struct UpdateFixture : ::testing::Test {
    // served is declared before server, so its path exists when the server member is constructed
    // from it.
    TempDir served, dict;
    test::FixtureServer server{served.Path()};

    void SetUp() override {
        // The fixture server needs python3; without it every update test stops here.
        ASSERT_TRUE(server.Running()) << "python3 is needed for the update tests";
        WriteZip(served.File("ken_all.zip"), "KEN_ALL.CSV", test::CsvFile(NewLines()));
        WriteZip(served.File("nocsv.zip"), "README.TXT", "no data here");
        WriteZip(served.File("other.zip"), "OTHER.CSV", test::CsvFile(NewLines()));
        // Three fields on one line, which the published format does not allow.
        WriteZip(served.File("badline.zip"), "KEN_ALL.CSV", test::CsvFile({"13101,\"100\",\"x\""}));
        WriteZip(served.File("empty.zip"), "KEN_ALL.CSV", "");
        // 9000 bytes on one line, above the 8192-byte line limit that the LongLine failure case
        // expects in its message.
        WriteZip(served.File("longline.zip"), "KEN_ALL.CSV", std::string(9000, 'x') + "\r\n");
        // Old dictionary: 100-0001 is kept by the new data and 100-0003 is dropped, giving the
        // removed entry the tests check.
        test::BuildFixtureDictionaries(dict,
                                       {KenAllLine("1000001", "東京都", "千代田区", "千代田"),
                                        KenAllLine("1000003", "東京都", "千代田区", "一ツ橋")});
    }

    // Fixed date string that ends up in the report name changes-<date>-ken_all.txt, so tests can
    // look the report up by name.
    UpdateResult Update(const std::string& path, platform::ProgressReporter& progress) {
        return UpdateDictionary(DictionaryKind::General, server.Url(path), dict.Path(),
                                "2026-12-15", progress);
    }
    // Same update with a silent reporter, for tests that need no cancel.
    UpdateResult Update(const std::string& path) {
        platform::SilentProgress progress;
        return Update(path, progress);
    }
};

TEST_F(UpdateFixture, FullUpdateBuildsAndReportsWhatChanged) {
    UpdateResult r = Update("/files/ken_all.zip");
    EXPECT_FALSE(r.notModified);
    EXPECT_EQ(r.build.entries, 3);
    ASSERT_EQ(r.changes.added.size(), 2u);  // 100-0002, 060-0000
    ASSERT_EQ(r.changes.removed.size(), 1u);
    // 100-0003 is in the old dictionary but not in NewLines, so it is the one removal; 100-0001 is
    // in both with the same data, so nothing is changed.
    EXPECT_EQ(r.changes.removed[0].code, "100-0003");
    EXPECT_TRUE(r.changes.changed.empty());
    EXPECT_EQ(r.reportPath, dict.File("changes-2026-12-15-ken_all.txt"));
    std::string report = dict.Read("changes-2026-12-15-ken_all.txt");
    EXPECT_NE(report.find("100-0003 東京都 千代田区一ツ橋"), std::string::npos) << report;
    // No work folder is left behind.
    for (const auto& [name, bytes] : Snapshot(dict)) EXPECT_NE(name.rfind("__#", 0), 0u) << name;
}

TEST_F(UpdateFixture, AnUnchangedFileIsNotFetchedAgain) {
    // The first update fetches and builds; the second gets "not modified" from the server and must
    // leave every tracked file as it was.
    Update("/files/ken_all.zip");
    auto before = Snapshot(dict);
    UpdateResult again = Update("/files/ken_all.zip");
    EXPECT_TRUE(again.notModified);
    EXPECT_EQ(Snapshot(dict), before);
}

TEST_F(UpdateFixture, RedirectsAreFollowed) {
    // Path goes through the fixture server's redirect; getting the three entries proves the final
    // file was fetched and built.
    EXPECT_EQ(Update("/redirect/ken_all.zip").build.entries, 3);
}

TEST_F(UpdateFixture, ADictionaryBuiltByHandInBetweenIsUpdatedAgain) {
    Update("/files/ken_all.zip");
    platform::SilentProgress progress;
    dict.Write("KEN_ALL.CSV", test::CsvFile({KenAllLine("9000001", "沖縄県", "那覇市", "港町")}));
    // Sets the CSV's times to now before the hand build, so the folder really changed after the
    // first update.
    utime(dict.File("KEN_ALL.CSV").c_str(), nullptr);
    dictionary::BuildGeneralDictionary(dict.File("KEN_ALL.CSV"), dict.Path(), progress);
    // Server file is unchanged, yet the update must fetch and build again because the dictionary
    // in use is no longer the one it made.
    UpdateResult r = Update("/files/ken_all.zip");
    EXPECT_FALSE(r.notModified);
    EXPECT_EQ(r.build.entries, 3);
}

// A progress window whose cancel is pressed a moment after the download began.
class CancelSoon : public platform::SilentProgress {
  public:
    // True once 500 ms have passed since the reporter was made, which is after the download has
    // started talking to the stalled server.
    bool Cancelled() const override {
        return std::chrono::steady_clock::now() - start_ > std::chrono::milliseconds(500);
    }

  private:
    // Set when the reporter is constructed, i.e. just before the update is called.
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

struct FailureCase {
    const char* name;
    const char* path;
    const char* message;  // part of the one-line message (UTF-8)
    // When true the test passes the CancelSoon reporter instead of a plain one.
    bool cancel = false;
};

// Lets gtest print a case by its name rather than the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateFailure : public UpdateFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(UpdateFailure, LeavesTheDictionaryAsItWasAndSaysWhy) {
    // Taken before the update, so any file touched by a failing update shows up as a difference.
    auto before = Snapshot(dict);
    std::string message;
    try {
        platform::SilentProgress plain;
        // Both reporters exist for the whole try block; the conditional only picks which one is
        // passed by reference.
        CancelSoon cancelling;
        Update(GetParam().path,
               GetParam().cancel ? static_cast<platform::ProgressReporter&>(cancelling) : plain);
    } catch (const std::exception& e) {
        // Messages arrive Shift_JIS-encoded; they are converted to UTF-8 to compare with the UTF-8
        // expectations. With no exception, message stays empty and the find below fails.
        message = text::SjisToUtf8(e.what());
    }
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
    // The message must fit on one line.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    // The download's work folder is gone: a message names the address, never the work file.
    EXPECT_EQ(message.find("__#"), std::string::npos) << message;
    EXPECT_EQ(Snapshot(dict), before);
}

// The lambda turns each case's name field into the test's name, e.g.
// Cases/UpdateFailure.NotFound/NotFound.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateFailure,
    ::testing::Values(
        FailureCase{"NotFound", "/status/404", "HTTP 404"},
        FailureCase{"ServerError", "/status/500", "HTTP 500"},
        FailureCase{"TruncatedBody", "/truncated/ken_all.zip", "ダウンロードできませんでした"},
        FailureCase{"NotAZip", "/garbage", "zip ファイルではありません"},
        FailureCase{"ZipWithoutTheCsv", "/files/nocsv.zip", "KEN_ALL.CSV がありません"},
        FailureCase{"ZipWithAnotherCsv", "/files/other.zip", "KEN_ALL.CSV がありません"},
        FailureCase{"CsvNotInThePublishedFormat", "/files/badline.zip",
                    "KEN_ALL.CSV の形式ではありません"},
        FailureCase{"CsvFarBeyondThePublishedFiles", "/files/longline.zip",
                    "/files/longline.zip (line 1 is longer than 8192 bytes)"},
        FailureCase{"CancelledWhileStalled", "/stall", "中止しました", true}),
    [](const auto& test) { return std::string(test.param.name); });

// A window's cancel button works only while its messages go through: a silent server
// (connecting, stalled) still lets them through, so that the cancel is seen.
TEST_F(UpdateFixture, MessagesGoThroughWhileTheServerIsSilent) {
    // Cancelled only after the pump callback has pressed it, so the cancel can only be seen if
    // messages are pumped during the download.
    struct PressedInPump : platform::SilentProgress {
        bool pressed = false;
        bool Cancelled() const override { return pressed; }
    } progress;
    platform::FakeMessagePump pump;
    int silentPumps = 0;
    // Each pump pass counts; on the fifth pass, by which time the stalled server has stopped
    // sending, cancel is pressed.
    pump.onProcess = [&] {
        // the first passes come with the first progress text; then the server is silent
        if (++silentPumps == 5) progress.pressed = true;
    };
    // Installs the fake pump for this scope, so the download's message passes go to it.
    platform::ScopedMessagePump scope(pump);
    std::string message;
    try {
        DownloadFile(server.Url("/stall"), dict.File("x.zip"), {}, "ken_all.zip", progress);
    } catch (const DownloadError& e) {
        message = text::SjisToUtf8(e.what());
    }
    EXPECT_NE(message.find("ダウンロードを中止しました"), std::string::npos) << message;
    // At least five passes show the pump kept running while the server sent nothing.
    EXPECT_GE(pump.calls, 5);
}

TEST_F(UpdateFixture, AFullDiskWhileDownloadingLeavesTheDictionaryAsItWas) {
    // Random bytes do not compress: the zip stays larger than the child may write.
    std::mt19937 random(7);
    // 256 KiB of bytes from a fixed seed: incompressible, so the zip stays far above the 64 KiB
    // limit, and the same on every run.
    std::string padding(256 * 1024, '\0');
    for (char& c : padding) c = static_cast<char>(random());
    WriteZip(served.File("big.zip"), "KEN_ALL.CSV", padding);
    auto before = Snapshot(dict);
    // The child may write at most 64 KiB per file: like a disk that fills up.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
        // child, so the update sees a full disk.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            Update("/files/big.zip");
        } catch (const DownloadError& e) {
            // Exit codes tell the parent what happened: 3 the expected "could not save"
            // DownloadError, 4 another DownloadError, 5 any other exception, 6 no exception. _exit
            // avoids running the parent's test teardown in the child.
            _exit(text::SjisToUtf8(e.what()).find("保存できませんでした") != std::string::npos ? 3
                                                                                               : 4);
        } catch (...) {
            _exit(5);
        }
        _exit(6);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal is not an exit, and fails here instead of passing a meaningless
    // status check.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(Snapshot(dict), before);
}

TEST(Download, AnUntrustedCertificateIsRefused) {
    TempDir served, keys;
    std::string cert = keys.File("cert.pem"), key = keys.File("key.pem");
    std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout " + key +
        " -out " + cert + " 2>/dev/null";
    // Without openssl the test is skipped rather than failed.
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "openssl could not make a certificate";
    // The body is never reached; the refusal must come from the certificate, as the message check
    // shows.
    served.Write("ken_all.zip", "PK");
    test::FixtureServer server(served.Path(), cert, key);
    ASSERT_TRUE(server.Running());
    platform::SilentProgress progress;
    std::string message;
    try {
        DownloadFile(server.Url("/files/ken_all.zip"), keys.File("x.zip"), {}, "ken_all.zip",
                     progress);
    } catch (const DownloadError& e) {
        message = text::SjisToUtf8(e.what());
    }
    EXPECT_NE(message.find("certificate"), std::string::npos) << message;
}

TEST(Download, RefusedConnectionAndOtherSchemesAreErrors) {
    TempDir dir;
    platform::SilentProgress progress;
    for (const char* url : {"http://127.0.0.1:1/ken_all.zip", "file:///etc/passwd"}) {
        EXPECT_THROW(DownloadFile(url, dir.File("x.zip"), {}, "ken_all.zip", progress),
                     DownloadError)
            << url;
    }
}

TEST(Download, ProgressLineShowsSizesAndABar) {
    // With a total of 0 only the size is shown; 1 MiB of 2 MiB fills 10 of 20 bar cells; 3 MiB of
    // 2 MiB caps the bar at all 20.
    EXPECT_EQ(ProgressLine("ken_all.zip", 0, 0), "ken_all.zip 0.0 MB");
    EXPECT_EQ(ProgressLine("ken_all.zip", 1 << 20, 2 << 20),
              "ken_all.zip 1.0 MB / 2.0 MB [##########----------]");
    EXPECT_EQ(ProgressLine("x", 3 << 20, 2 << 20), "x 3.0 MB / 2.0 MB [####################]");
}

TEST_F(UpdateFixture, CommandUpdatesAndExitsNonZeroWithOneLineOnFailure) {
    auto ok = test::RunProgram("zelmora-cli", {"update", "--general", "--dir", dict.Path(),
                                               "--url-general", server.Url("/files/ken_all.zip")});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(ok.out.find("ken_all.zip: general dictionary built"), std::string::npos) << ok.out;
    EXPECT_NE(ok.out.find("追加 2 件、削除 1 件、変更 0 件"), std::string::npos) << ok.out;

    auto before = Snapshot(dict);
    auto bad = test::RunProgram("zelmora-cli", {"update", "--general", "--dir", dict.Path(),
                                                "--url-general", server.Url("/status/404")});
    EXPECT_NE(bad.status, 0);
    // On failure stderr is exactly one line: command, file name, HTTP status and the address.
    EXPECT_EQ(bad.err,
              "zelmora-cli update: ken_all.zip: HTTP 404: " + server.Url("/status/404") + "\n");
    EXPECT_EQ(Snapshot(dict), before);
}

TEST_F(UpdateFixture, ConnectTimeoutTakesWholeSecondsInItsRange) {
    auto ok = test::RunProgram("zelmora-cli",
                               {"update", "--general", "--dir", dict.Path(), "--url-general",
                                server.Url("/files/ken_all.zip"), "--connect-timeout", "1"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    auto before = Snapshot(dict);
    // 0 and 601 lie outside 1–600; -1, 2.5, 5s and the empty string are not whole seconds. Each is
    // refused with status 1.
    for (const char* bad : {"0", "601", "-1", "2.5", "5s", ""}) {
        auto r = test::RunProgram("zelmora-cli",
                                  {"update", "--general", "--dir", dict.Path(), "--url-general",
                                   server.Url("/files/ken_all.zip"), "--connect-timeout", bad});
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_NE(r.err.find("--connect-timeout takes seconds between 1 and 600"),
                  std::string::npos)
            << bad << ": " << r.err;
    }
    // The snapshot was taken after the valid run, so none of the refused runs touched the folder.
    EXPECT_EQ(Snapshot(dict), before);
}

// A server that keeps sending a byte now and then never trips the silence limit; the
// deadline for the whole download ends it, with a message naming the address.
TEST_F(UpdateFixture, ADownloadThatTricklesEndsAtItsDeadline) {
    platform::SilentProgress progress;
    DownloadLimits limits;
    // Two seconds for the whole download, far below the 30 s the trickling server keeps sending.
    limits.totalSeconds = 2;
    auto started = std::chrono::steady_clock::now();
    std::string message;
    try {
        DownloadFile(server.Url("/trickle"), dict.File("x.zip"), {}, "ken_all.zip", progress,
                     limits);
    } catch (const DownloadError& e) {
        message = text::SjisToUtf8(e.what());
    }
    EXPECT_EQ(message, "ken_all.zip: ダウンロードが 2 秒以内に終わりませんでした: " +
                           server.Url("/trickle"));
    // Well before the server's 30 s of bytes: the deadline, not the end of the body, stopped it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));

    auto before = Snapshot(dict);
    // Same deadline through the command's --timeout option, with the seconds named in the message.
    auto r = test::RunProgram("zelmora-cli",
                              {"update", "--general", "--dir", dict.Path(), "--url-general",
                               server.Url("/trickle"), "--timeout", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("1 秒以内に終わりませんでした"), std::string::npos) << r.err;
    EXPECT_EQ(Snapshot(dict), before);
    // 0 and 86401 fall outside 1–86400, and "x" is not a number.
    for (const char* bad : {"0", "86401", "x"}) {
        auto wrong = test::RunProgram("zelmora-cli",
                                      {"update", "--general", "--dir", dict.Path(), "--url-general",
                                       server.Url("/trickle"), "--timeout", bad});
        EXPECT_EQ(wrong.status, 1) << bad;
        EXPECT_NE(wrong.err.find("--timeout takes seconds between 1 and 86400"), std::string::npos)
            << bad << ": " << wrong.err;
    }
}

// An update whose new dictionary has under half the entries of the one in use replaces
// nothing, unless forced.
TEST_F(UpdateFixture, ADictionaryUnderHalfTheOldOneIsRefusedUnlessForced) {
    WriteZip(served.File("one.zip"), "KEN_ALL.CSV",
             test::CsvFile({KenAllLine("1000001", "東京都", "千代田区", "千代田")}));
    // Three entries in use; the one-entry dictionary is under half of that (1 < 1.5), so it is
    // refused.
    Update("/files/ken_all.zip");  // 3 entries
    auto before = Snapshot(dict);
    platform::SilentProgress progress;
    EXPECT_THROW(UpdateDictionary(DictionaryKind::General, server.Url("/files/one.zip"),
                                  dict.Path(), "2026-12-15", progress),
                 dictionary::ShrinkRefused);
    EXPECT_EQ(Snapshot(dict), before);

    std::vector<std::string> args = {"update",    "--general",     "--dir",
                                     dict.Path(), "--url-general", server.Url("/files/one.zip")};
    auto refused = test::RunProgram("zelmora-cli", args);
    EXPECT_EQ(refused.status, 1);
    // The refusal names both counts and points to --force.
    EXPECT_NE(refused.err.find("今 3 件、新しい辞書 1 件"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_EQ(Snapshot(dict), before);
    args.push_back("--force");
    auto forced = test::RunProgram("zelmora-cli", args);
    EXPECT_EQ(forced.status, 0) << forced.err;
    // The forced run replaced the dictionary, as the new index file's size shows.
    EXPECT_EQ(dict.Read("IdxYub.IDX").size(), 12u);
}

// The work folders in dict, and whether one holds the download.
int WorkFolders(const TempDir& dict, bool& downloading) {
    // Counts snapshot placeholders, i.e. folders starting with "__#update"; downloading turns true
    // if any of them holds ken_all.zip.
    int count = 0;
    downloading = false;
    for (const auto& [name, bytes] : Snapshot(dict))
        if (bytes == "(work folder)") {
            ++count;
            downloading =
                downloading || access(dict.File(name + "/ken_all.zip").c_str(), F_OK) == 0;
        }
    return count;
}

// Stopped by the desktop (SIGTERM), a closed terminal (SIGHUP) or Ctrl+C while it downloads,
// an update removes its work folder and ends non-zero; one killed outright leaves it to the
// next update in the folder.
TEST_F(UpdateFixture, AStoppedUpdateLeavesNoWorkFolder) {
    // A stalled server keeps the update in its download, so each signal arrives mid-download.
    const std::vector<std::string> stalled = {"update",    "--general",     "--dir",
                                              dict.Path(), "--url-general", server.Url("/stall")};
    for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGKILL}) {
        auto before = Snapshot(dict);
        test::RunningProgram update("zelmora-cli", stalled);
        ASSERT_TRUE(update.Started());
        bool downloading = false;
        // Waits for the download itself (the work file), as long as a loaded machine needs.
        for (int i = 0; i < 1500 && !downloading; ++i) {
            WorkFolders(dict, downloading);
            if (!downloading) usleep(20000);
        }
        ASSERT_TRUE(downloading) << "signal " << signal;
        update.Signal(signal);
        auto r = update.Wait();
        EXPECT_NE(r.status, 0) << "signal " << signal;
        // SIGKILL cannot be caught, so exactly one work folder is left; the next update in the
        // folder, even one failing with 404, must remove it, which the snapshot check below
        // confirms.
        if (signal == SIGKILL) {
            EXPECT_EQ(WorkFolders(dict, downloading), 1);
            test::RunProgram("zelmora-cli", {"update", "--general", "--dir", dict.Path(),
                                             "--url-general", server.Url("/status/404")});
        }
        EXPECT_EQ(Snapshot(dict), before) << "signal " << signal;
    }
}

}  // namespace
}  // namespace zelmora::update
