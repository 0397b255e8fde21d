/*
 * Tests that the program folder can be overridden, that an installed program is told apart from a
 * build by a share/zelmora folder beside its bin folder, and that MakeTempFileName creates empty,
 * distinct "__#" files there. ProgramFolderOverride sets a folder for one test and its destructor
 * restores the earlier one, so no test passes its folder on to the next.
 */
#include "files/program_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "files/paths.h"
#include "files/temp_files.h"
#include "support/temp_dir.h"

// The program folder, and the work files made in it.

namespace zelmora::files {
namespace {

// Restores the program folder that a test overrides.
class ProgramFolderOverride {
  public:
    // The current folder is read before SetProgramFolder changes it, so the destructor can put it
    // back.
    explicit ProgramFolderOverride(const std::string& folder) : saved_(ProgramFolder()) {
        SetProgramFolder(folder);
    }
    ~ProgramFolderOverride() { SetProgramFolder(saved_); }

  private:
    std::string saved_;
};

TEST(ProgramFolder, OverrideDropsTrailingSlashes) {
    ProgramFolderOverride folder("/tmp/some//");
    EXPECT_EQ(ProgramFolder(), "/tmp/some");
}

TEST(ProgramFolder, AnInstalledProgramIsToldByShareZelmoraBesideItsBinFolder) {
    test::TempDir root;
    std::filesystem::create_directories(root.File("usr/bin"));
    std::filesystem::create_directories(root.File("build/bin"));
    std::filesystem::create_directories(root.File("usr/share/zelmora/help"));
    EXPECT_TRUE(IsInstalledProgram(root.File("usr/bin")));
    EXPECT_FALSE(IsInstalledProgram(root.File("build/bin")));
    // A bin folder that does not exist counts as not installed rather than failing.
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
        EXPECT_EQ(PathFileName(path).substr(0, 3), "__#");
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_size, 0);
        names.insert(path);
    }
    EXPECT_EQ(names.size(), 20u);
}

TEST(MakeTempFileName, GivesEmptyWhenTheFolderCannotTakeAFile) {
    // A folder that cannot take a file gives an empty name rather than a throw.
    ProgramFolderOverride folder("/nonexistent/zelmora");
    EXPECT_EQ(MakeTempFileName(), "");
}

}  // namespace
}  // namespace zelmora::files
