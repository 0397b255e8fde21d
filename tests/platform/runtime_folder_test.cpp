// The folder of the window's socket and lock: only one that is ours and closed to others.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/single_instance.h"
#include "support/temp_dir.h"

namespace zelmora::platform {
namespace {

TEST(RuntimeFolder, XdgRuntimeDirIsTakenOnlyWhenPrivate) {
    test::TempDir dir;
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    std::string previous = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
    struct Case {
        mode_t mode;
        bool taken;
    } cases[] = {{0700, true}, {0755, false}, {0777, false}, {0711, false}};
    for (const auto& c : cases) {
        chmod(dir.Path().c_str(), c.mode);
        EXPECT_EQ(RuntimeFolder() == dir.Path(), c.taken) << std::oct << c.mode;
    }
    if (saved)
        setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace zelmora::platform
