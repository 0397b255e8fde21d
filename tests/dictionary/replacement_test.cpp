// Replacing a dictionary is all or nothing: after a crash at any moment the next reader sees
// the whole old or the whole new dictionary.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

#include "dictionary/builder.h"
#include "dictionary/csv_source.h"
#include "dictionary/records.h"
#include "dictionary/session.h"
#include "support/fixtures.h"
#include "support/quiet_fork.h"

namespace zelmora::dictionary {
namespace {

using test::KenAllLine;
using test::TempDir;

const char* const kNames[] = {"Address.DAT", "IdxCity.IDX", "IdxKen.IDX", "IdxYub.IDX"};
constexpr time_t kOldTime = 1600000000;
constexpr time_t kNewTime = 1700000000;

// count entries with codes from first on, over two prefectures.
std::vector<std::string> Entries(int first, int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(KenAllLine(std::to_string(first + i), i < count / 2 ? "東京都" : "大阪府",
                                   i % 7 < 3 ? "千代田区" : "北区", "町" + std::to_string(i)));
    return lines;
}

// Two sources of different size, codes and time, so that any mix of their files shows.
struct Sources {
    TempDir dir;
    std::string oldCsv = dir.File("old/KEN_ALL.CSV");
    std::string newCsv = dir.File("new/KEN_ALL.CSV");
    Sources() {
        std::filesystem::create_directories(dir.File("old"));
        std::filesystem::create_directories(dir.File("new"));
        Write(oldCsv, Entries(1000001, 3), kOldTime);
        Write(newCsv, Entries(2000001, 600), kNewTime);
    }
    static void Write(const std::string& path, const std::vector<std::string>& lines, time_t time) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::string text = test::CsvFile(lines);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        timespec times[2] = {{time, 0}, {time, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
};

void Build(const std::string& csv, const std::string& folder) {
    platform::SilentProgress progress;
    BuildGeneralDictionary(csv, folder, progress);
}

// Loads the session as every reader does, then checks that the four files are of one build
// (one source time) and that every index entry points into its own record file. Returns ""
// and sets time, or what is wrong.
std::string CheckDictionary(const std::string& folder, time_t& time) {
    Session session;
    session.folder = folder;
    LoadDictionarySession(session);
    std::string bytes[4];
    for (int i = 0; i < 4; ++i) {
        std::string path = folder + "/" + kNames[i];
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) return std::string(kNames[i]) + " is missing";
        if (i == 0) time = st.st_mtim.tv_sec;
        if (st.st_mtim.tv_sec != time) return std::string(kNames[i]) + " is of another build";
        std::FILE* f = std::fopen(path.c_str(), "rb");
        bytes[i].resize(static_cast<size_t>(st.st_size));
        size_t n = std::fread(bytes[i].data(), 1, bytes[i].size(), f);
        std::fclose(f);
        if (n != bytes[i].size()) return std::string(kNames[i]) + " cannot be read";
    }
    const std::string &records = bytes[0], &cities = bytes[1], &prefectures = bytes[2],
                      &postal = bytes[3];
    size_t recordCount = records.size() / GeneralRecord::kSize;
    size_t cityCount = cities.size() / CityIndexEntry::kSize;
    if (recordCount == 0 || records.size() % GeneralRecord::kSize != 0) return "broken Address.DAT";
    auto record = [&](int32_t n) {
        return GeneralRecord::Decode(records.data() + (n - 1) * GeneralRecord::kSize);
    };
    for (size_t at = 0; at + PostalIndexEntry::kSize <= postal.size();
         at += PostalIndexEntry::kSize) {
        auto e = PostalIndexEntry::Decode(postal.data() + at);
        if (e.recordNumber < 1 || static_cast<size_t>(e.recordNumber) > recordCount ||
            std::memcmp(record(e.recordNumber).code, e.code, 8) != 0)
            return "IdxYub.IDX points beside Address.DAT";
    }
    for (size_t i = 0; i < cityCount; ++i) {
        auto e = CityIndexEntry::Decode(cities.data() + i * CityIndexEntry::kSize);
        if (e.recordNumber < 1 || static_cast<size_t>(e.recordNumber) > recordCount ||
            std::memcmp(record(e.recordNumber).city, e.city, 22) != 0)
            return "IdxCity.IDX points beside Address.DAT";
    }
    for (size_t at = 0; at + PrefectureIndexEntry::kSize <= prefectures.size();
         at += PrefectureIndexEntry::kSize) {
        auto e = PrefectureIndexEntry::Decode(prefectures.data() + at);
        if (e.cityIndexNumber < 1 || static_cast<size_t>(e.cityIndexNumber) > cityCount ||
            std::memcmp(cities.data() + (e.cityIndexNumber - 1) * CityIndexEntry::kSize,
                        e.prefecture, 8) != 0)
            return "IdxKen.IDX points beside IdxCity.IDX";
    }
    return "";
}

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// The states a replacement can be cut off in, set up by hand: the new files under "_"
// names, the marker complete or not, some files renamed already.
TEST(DictionaryReplacement, TheNextLoadFinishesOrForgetsAReplacementCutShort) {
    Sources sources;
    TempDir built;
    Build(sources.newCsv, built.Path());
    const std::string marker = "Address.DAT\nIdxCity.IDX\nIdxKen.IDX\nIdxYub.IDX\n";
    struct Case {
        const char* what;
        const char* markerText;  // nullptr: no marker
        int renamed;             // files already in place, in replacement order
        time_t expected;
    } cases[] = {
        {"new files written, no marker yet", nullptr, 0, kOldTime},
        {"marker cut short while written", "Address.DAT\nIdxC", 0, kOldTime},
        {"marker written, nothing renamed", marker.c_str(), 0, kNewTime},
        {"marker written, two files renamed", marker.c_str(), 2, kNewTime},
        {"all renamed, marker not yet removed", marker.c_str(), 4, kNewTime},
    };
    for (const auto& c : cases) {
        TempDir dir;
        Build(sources.oldCsv, dir.Path());
        for (int i = 0; i < 4; ++i) {
            std::string target = dir.File(i < c.renamed ? kNames[i] : std::string("_") + kNames[i]);
            std::filesystem::copy_file(built.File(kNames[i]), target,
                                       std::filesystem::copy_options::overwrite_existing);
            timespec times[2] = {{kNewTime, 0}, {kNewTime, 0}};
            utimensat(AT_FDCWD, target.c_str(), times, 0);
        }
        if (c.markerText) dir.Write("_Address.CMT", c.markerText);
        time_t time = 0;
        EXPECT_EQ(CheckDictionary(dir.Path(), time), "") << c.what;
        EXPECT_EQ(time, c.expected) << c.what;
        EXPECT_FALSE(Exists(dir.File("_Address.CMT"))) << c.what;
        if (c.expected == kNewTime) {
            EXPECT_FALSE(Exists(dir.File("_Address.DAT"))) << c.what;
            EXPECT_EQ(dir.Read("IdxYub.IDX"), built.Read("IdxYub.IDX")) << c.what;
        }
    }
}

// Builds of two sources in turn, each killed with SIGKILL at a random moment: after every
// kill the dictionary must load whole, old or new.
TEST(DictionaryReplacement, ABuildKilledAtAnyMomentLeavesAWholeDictionary) {
    Sources sources;
    TempDir dir;
    Build(sources.oldCsv, dir.Path());

    auto start = [&](const std::string& csv) {
        pid_t child = test::ForkWhenOtherThreadsRest();
        if (child == 0) {
            try {
                Build(csv, dir.Path());
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        return child;
    };
    // How long an uninterrupted build takes here: the kills are spread over that time.
    auto longest = std::chrono::microseconds(0);
    for (int i = 0; i < 3; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        pid_t child = start(i % 2 ? sources.oldCsv : sources.newCsv);
        ASSERT_GT(child, 0);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        longest = std::max(longest, std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - t0));
    }

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, longest.count() * 6 / 5);
    int outcomes[2] = {0, 0};  // old, new
    for (int kill = 0; kill < 200; ++kill) {
        pid_t child = start(kill % 2 ? sources.oldCsv : sources.newCsv);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        time_t time = 0;
        std::string problem = CheckDictionary(dir.Path(), time);
        ASSERT_EQ(problem, "") << "kill " << kill << ", seed " << seed;
        ASSERT_TRUE(time == kOldTime || time == kNewTime) << "kill " << kill << ", seed " << seed;
        ++outcomes[time == kNewTime];
    }
    // The kills fell before and after the moment of replacement, not all on one side.
    EXPECT_GT(outcomes[0], 0) << "seed " << seed;
    EXPECT_GT(outcomes[1], 0) << "seed " << seed;
}

// Two builds of different sources into one folder at once: the second is refused while the
// first runs, and the folder holds the dictionary of one source, never a mix.
TEST(DictionaryReplacement, TwoBuildsAtOnceLeaveOneSourcesDictionary) {
    TempDir sources;
    const std::string a = sources.File("a/KEN_ALL.CSV"), b = sources.File("b/KEN_ALL.CSV");
    std::filesystem::create_directories(sources.File("a"));
    std::filesystem::create_directories(sources.File("b"));
    Sources::Write(a, Entries(1000001, 4000), kOldTime);
    Sources::Write(b, Entries(2000001, 3000), kNewTime);
    TempDir builtA, builtB;
    Build(a, builtA.Path());
    Build(b, builtB.Path());

    auto start = [](const std::string& csv, const std::string& folder) {
        pid_t child = test::ForkWhenOtherThreadsRest();
        if (child == 0) {
            try {
                Build(csv, folder);
            } catch (const BuildError& e) {
                _exit(std::string(e.what()).find(test::Sjis("生成中")) != std::string::npos ? 3
                                                                                            : 2);
            }
            _exit(0);
        }
        return child;
    };
    int refused = 0;
    for (int round = 0; round < 10; ++round) {
        TempDir dir;
        pid_t first = start(round % 2 ? a : b, dir.Path());
        pid_t second = start(round % 2 ? b : a, dir.Path());
        for (pid_t child : {first, second}) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status)) << "round " << round;
            int code = WEXITSTATUS(status);
            EXPECT_TRUE(code == 0 || code == 3) << "round " << round << ", exit " << code;
            refused += code == 3;
        }
        bool isA = true, isB = true;
        for (const char* name : kNames) {
            std::string bytes = dir.Read(name);
            isA = isA && bytes == builtA.Read(name);
            isB = isB && bytes == builtB.Read(name);
        }
        EXPECT_TRUE(isA || isB) << "round " << round;
        EXPECT_FALSE(Exists(dir.File("_Address.DAT"))) << "round " << round;
    }
    std::printf("concurrent builds: 10 rounds, %d refused\n", refused);
}

// The "_" files of a build killed outright are removed by the next build in the folder.
TEST(DictionaryReplacement, TheNextBuildRemovesWhatAKilledBuildLeft) {
    Sources sources;
    TempDir dir;
    Build(sources.oldCsv, dir.Path());
    for (const char* name : kNames) dir.Write(std::string("_") + name, "left by a killed build");
    Build(sources.newCsv, dir.Path());
    time_t time = 0;
    EXPECT_EQ(CheckDictionary(dir.Path(), time), "");
    EXPECT_EQ(time, kNewTime);
    for (const char* name : kNames) EXPECT_FALSE(Exists(dir.File(std::string("_") + name)));
}

}  // namespace
}  // namespace zelmora::dictionary
