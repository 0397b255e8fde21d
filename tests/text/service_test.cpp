/*
 * Checks the path and program-folder helpers. PathDir resolves a path to an absolute folder, while
 * PathFileName only cuts text. An installed program is recognised by share/zelmora beside its bin
 * folder, and temporary names are made as empty files in the program folder. ProgramFolderOverride
 * swaps the process-wide program folder for one test and restores it afterwards.
 */
#include "text/service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "support/temp_dir.h"

namespace zelmora::text {
namespace {

// Restores the program folder that a test overrides.
class ProgramFolderOverride {
  public:
    // saved_ is read before SetProgramFolder so the destructor restores the folder in force before
    // the test.
    explicit ProgramFolderOverride(const std::string& folder) : saved_(ProgramFolder()) {
        SetProgramFolder(folder);
    }
    ~ProgramFolderOverride() { SetProgramFolder(saved_); }

  private:
    std::string saved_;
};

TEST(PathDir, GivesTheFullFolderWithoutTheLastSlash) {
    EXPECT_EQ(PathDir("/dir/a.txt"), "/dir");
    EXPECT_EQ(PathDir("/dir/sub/"), "/dir/sub");
    EXPECT_EQ(PathDir("/a.txt"), "/");
    // Dot and dot-dot parts are resolved before the last part is cut.
    EXPECT_EQ(PathDir("/dir/./x/../a.txt"), "/dir");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(PathDir("a.txt"), cwd);  // relative to the current folder
}

TEST(PathFileName, TakesWhatFollowsTheLastSlashWithoutExpansion) {
    EXPECT_EQ(PathFileName("a.txt"), "a.txt");
    EXPECT_EQ(PathFileName("/dir/a.txt"), "a.txt");
    // A trailing slash leaves an empty file name.
    EXPECT_EQ(PathFileName("/dir/"), "");
    EXPECT_EQ(PathFileName(""), "");
}

TEST(ProgramFolder, OverrideDropsTrailingSlashes) {
    ProgramFolderOverride folder("/tmp/some//");
    EXPECT_EQ(ProgramFolder(), "/tmp/some");
}

TEST(ProgramFolder, AnInstalledProgramIsToldByShareZelmoraBesideItsBinFolder) {
    test::TempDir root;
    std::filesystem::create_directories(root.File("usr/bin"));
    std::filesystem::create_directories(root.File("build/bin"));
    std::filesystem::create_directories(root.File("usr/share/zelmora/help"));
    // usr/bin has usr/share/zelmora beside it; build/bin has no such folder, and a missing folder
    // never counts as installed.
    EXPECT_TRUE(IsInstalledProgram(root.File("usr/bin")));
    EXPECT_FALSE(IsInstalledProgram(root.File("build/bin")));
    EXPECT_FALSE(IsInstalledProgram(root.File("missing/bin")));
}

TEST(MakeTempFileName, CreatesDistinctEmptyFilesInTheProgramFolder) {
    test::TempDir dir;
    ProgramFolderOverride folder(dir.Path());
    std::set<std::string> names;
    for (int i = 0; i < 20; ++i) {
        std::string path = MakeTempFileName();
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(PathDir(path), dir.Path());
        // Each call creates its file, so twenty calls must give twenty distinct paths.
        EXPECT_EQ(PathFileName(path).substr(0, 3), "__#");
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_size, 0);
        names.insert(path);
    }
    EXPECT_EQ(names.size(), 20u);
}

TEST(MakeTempFileName, GivesEmptyWhenTheFolderCannotTakeAFile) {
    // A folder that does not exist cannot hold the file, so the result is empty.
    ProgramFolderOverride folder("/nonexistent/zelmora");
    EXPECT_EQ(MakeTempFileName(), "");
}

TEST(IsNumeric, AcceptsDigitsALeadingSignAndOnePoint) {
    struct Case {
        const char* text;
        bool numeric;
    } cases[] = {{"-12.5", true}, {"123", true},  {"+", true},    {"-", true},      {".", true},
                 {"+.5", true},   {"", false},    {"1-2", false}, {"1.2.3", false}, {" 12", false},
                 {"1e5", false},  {"--1", false}, {"12 ", false}};
    for (const auto& c : cases) EXPECT_EQ(IsNumeric(c.text), c.numeric) << "'" << c.text << "'";
}

}  // namespace
}  // namespace zelmora::text
