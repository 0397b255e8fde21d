// The built-in sample dictionaries: built whole, known as the sample only while they are
// the dictionaries in use, and the command that builds them says what they are.

#include "update/sample_dictionary.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "dictionary/csv_source.h"
#include "support/fixtures.h"
#include "support/run_command.h"

namespace zelmora::update {
namespace {

using test::KenAllLine;
using test::TempDir;

// Runs the sample build with a silent progress reporter, so a test gets the summary of entry
// counts per dictionary without any output.
SampleSummary BuildSample(const TempDir& dir) {
    platform::SilentProgress progress;
    return BuildSampleDictionaries(dir.Path(), progress);
}

// Returns true when any entry in the folder has a name starting with "__#" (rfind with position 0
// is a starts-with test), and false if the folder cannot be opened.
bool ScratchLeft(const TempDir& dir) {
    bool left = false;
    if (DIR* d = opendir(dir.Path().c_str())) {
        while (dirent* e = readdir(d)) left |= std::string(e->d_name).rfind("__#", 0) == 0;
        closedir(d);
    }
    return left;
}

// After a build, the command-line lookup of 100-0001 in that folder must succeed and print a
// tab-separated row with the prefecture and city, so the sample is usable and not just counted.
TEST(SampleDictionary, BuildsBothDictionariesAndLeavesNoScratchFile) {
    TempDir dir;
    SampleSummary s = BuildSample(dir);
    EXPECT_GT(s.general, 0);
    EXPECT_GT(s.business, 0);
    EXPECT_FALSE(ScratchLeft(dir));
    auto found = test::RunProgram("zelmora-cli", {"code", "100-0001", "--dir", dir.Path()});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_NE(found.out.find("\t100-0001\t東京都\t千代田区\t"), std::string::npos) << found.out;
}

// Whatever replaces the general dictionary ends the sample's use; nothing else marks it.
TEST(SampleDictionary, InUseOnlyWhileItIsTheDictionaryThere) {
    // A label printed when a case fails, the steps that prepare a fresh folder, and whether
    // SampleInUse should then answer true.
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> steps;
        bool inUse;
    };
    // One real line, used for the hand builds so they differ from the sample.
    const std::vector<std::string> real = {KenAllLine("1000001", "東京都", "千代田区", "千代田")};
    const Case cases[] = {
        {"no dictionary", [](const TempDir&) {}, false},
        {"a dictionary built by hand",
         [&](const TempDir& d) { test::BuildFixtureDictionaries(d, real); }, false},
        {"the sample", [](const TempDir& d) { BuildSample(d); }, true},
        {"the sample, then a build by hand",
         [&](const TempDir& d) {
             BuildSample(d);
             test::BuildFixtureDictionaries(d, real);
         },
         false},
        {"a build by hand, then the sample",
         [&](const TempDir& d) {
             test::BuildFixtureDictionaries(d, real);
             BuildSample(d);
         },
         true},
        {"the sample without its record",
         [](const TempDir& d) {
             BuildSample(d);
             // Deleting only the state file ends the sample's use, so that file is what
             // SampleInUse looks at, not the dictionary bytes.
             std::remove(d.File(kSampleStateFile).c_str());
         },
         false},
    };
    // Each case gets its own TempDir, so no case sees files left by another.
    for (const Case& c : cases) {
        TempDir dir;
        c.steps(dir);
        EXPECT_EQ(SampleInUse(dir.Path()), c.inUse) << c.what;
    }
}

TEST(SampleDictionary, AFolderThatCannotBeWrittenIsABuildError) {
    TempDir dir;
    platform::SilentProgress progress;
    try {
        // A folder that does not exist cannot be written, and the BuildError's message must name
        // that path.
        BuildSampleDictionaries(dir.File("missing"), progress);
        FAIL() << "no error";
    } catch (const dictionary::BuildError& e) {
        EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos) << e.what();
    }
}

TEST(SampleCommand, BuildsTheSampleAndSaysHowToGetTheRealData) {
    TempDir dir;
    auto r = test::RunProgram("zelmora-cli", {"sample", "--dir", dir.Path()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("sample of a few entries"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("zelmora-cli update"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("辞書データの生成"), std::string::npos) << r.out;
    EXPECT_TRUE(SampleInUse(dir.Path()));

    // One extra positional argument is enough for the command to refuse with exit status 1 and its
    // usage line on stderr.
    auto bad = test::RunProgram("zelmora-cli", {"sample", "extra", "--dir", dir.Path()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("usage: zelmora-cli sample"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace zelmora::update
