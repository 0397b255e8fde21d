// The folder of the window's socket and lock: only one that is ours and closed to others.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "platform/single_instance.h"
#include "support/temp_dir.h"

namespace zelmora::platform {
namespace {

// Sets (or with nullopt, removes) a variable for one scope.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

int EntryCount(const std::string& folder) {
    int count = 0;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") ++count;
        closedir(dir);
    }
    return count;
}

TEST(RuntimeFolder, XdgRuntimeDirIsTakenOnlyWhenPrivate) {
    test::TempDir dir;
    ScopedVariable runtime("XDG_RUNTIME_DIR", dir.Path());
    struct Case {
        mode_t mode;
        bool taken;
    } cases[] = {{0700, true}, {0755, false}, {0777, false}, {0711, false}};
    for (const auto& c : cases) {
        chmod(dir.Path().c_str(), c.mode);
        EXPECT_EQ(RuntimeFolder() == dir.Path(), c.taken) << std::oct << c.mode;
    }
}

// Without XDG_RUNTIME_DIR: /tmp/zelmora-<uid> (here in a folder standing for /tmp).
class SharedTmpFallback : public ::testing::Test {
  protected:
    test::TempDir tmp_, cache_;
    ScopedVariable runtime_{"XDG_RUNTIME_DIR", std::nullopt};
    ScopedVariable shared_{"ZELMORA_SHARED_TMP", tmp_.Path()};
    ScopedVariable cacheHome_{"XDG_CACHE_HOME", cache_.Path()};
    std::string ours_ = tmp_.File("zelmora-" + std::to_string(getuid()));
};

TEST_F(SharedTmpFallback, IsMadePrivateWhenNobodyHasIt) {
    EXPECT_EQ(RuntimeFolder(), ours_);
    struct stat st {};
    ASSERT_EQ(lstat(ours_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());
}

// Someone who made the folder first could take the socket's place or read the queries:
// the folder is refused out loud, left as it is, and the lock and socket go under the
// user's cache folder, where the single-instance check still holds.
TEST_F(SharedTmpFallback, APlantedFolderIsRefusedAndTheProgramGoesOnElsewhere) {
    test::TempDir elsewhere;
    chmod(elsewhere.Path().c_str(), 0700);
    struct Case {
        const char* what;
        std::function<bool(const std::string&)> plant;  // false: cannot be planted here
    };
    const Case cases[] = {
        {"owned by another user",
         [](const std::string& path) {
             // Root (as in CI) can give the folder away; another user cannot.
             return mkdir(path.c_str(), 0700) == 0 && chown(path.c_str(), 4242, 4242) == 0;
         }},
        {"open to others",
         [](const std::string& path) {
             return mkdir(path.c_str(), 0700) == 0 && chmod(path.c_str(), 0777) == 0;
         }},
        {"a symbolic link to a private folder",
         [&](const std::string& path) {
             return symlink(elsewhere.Path().c_str(), path.c_str()) == 0;
         }},
        {"a file",
         [](const std::string& path) {
             int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
             return fd >= 0 && close(fd) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.plant(ours_)) {
            std::printf("skipped (cannot plant a folder %s as uid %u)\n", c.what, getuid());
            rmdir(ours_.c_str());
            continue;
        }
        struct stat before {};
        ASSERT_EQ(lstat(ours_.c_str(), &before), 0);

        testing::internal::CaptureStderr();
        std::string folder = RuntimeFolder();
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(folder, cache_.File("zelmora-runtime"));
        EXPECT_NE(said.find("not using " + ours_), std::string::npos) << said;
        {
            SingleInstanceLock first("ExZelmora！");
            ASSERT_TRUE(first.Acquire());
            EXPECT_EQ(first.Path(), cache_.File("zelmora-runtime/ExZelmora！"));
            SingleInstanceLock second("ExZelmora！");
            EXPECT_FALSE(second.Acquire());
        }

        struct stat after {};
        ASSERT_EQ(lstat(ours_.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(EntryCount(ours_), 0);
        EXPECT_EQ(EntryCount(elsewhere.Path()), 0);
        if (S_ISDIR(before.st_mode))
            rmdir(ours_.c_str());
        else
            unlink(ours_.c_str());
    }
}

}  // namespace
}  // namespace zelmora::platform
