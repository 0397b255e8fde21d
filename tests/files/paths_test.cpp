/*
 * Checks that PathDir gives an absolute folder, resolving "." and ".." and taking a relative name
 * from the current folder, while PathFileName only cuts after the last slash.
 */
#include "files/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace zelmora::files {
namespace {

TEST(PathDir, GivesTheFullFolderWithoutTheLastSlash) {
    EXPECT_EQ(PathDir("/dir/a.txt"), "/dir");
    EXPECT_EQ(PathDir("/dir/sub/"), "/dir/sub");
    EXPECT_EQ(PathDir("/a.txt"), "/");
    // The ".." undoes "x" before the file name is cut off, leaving /dir.
    EXPECT_EQ(PathDir("/dir/./x/../a.txt"), "/dir");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(PathDir("a.txt"), cwd);  // relative to the current folder
}

TEST(PathFileName, TakesWhatFollowsTheLastSlashWithoutExpansion) {
    EXPECT_EQ(PathFileName("a.txt"), "a.txt");
    EXPECT_EQ(PathFileName("/dir/a.txt"), "a.txt");
    EXPECT_EQ(PathFileName("/dir/"), "");
    EXPECT_EQ(PathFileName(""), "");
}

}  // namespace
}  // namespace zelmora::files
