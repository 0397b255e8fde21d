#include "text/leftovers.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "support/temp_dir.h"

namespace zelmora::text {
namespace {

// A stop that reaches the process while one thread is between making a work file and
// registering it: the handler runs in another thread (the kernel picks any that does not
// block the signal) and must still remove the file. The child's worker holds the guard for
// a while after making the file; the signal comes meanwhile.
TEST(StoppingSignalsHeld, AHandlerInAnotherThreadWaitsForTheFileToBeRegistered) {
    test::TempDir dir;
    const std::string path = dir.File("__#0000ABCD.TMP");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RemoveLeftoversOnStoppingSignals();
        std::unique_ptr<RemovedOnSignal> registered;
        std::thread worker([&] {
            StoppingSignalsHeld held;
            std::FILE* f = std::fopen(path.c_str(), "w");
            if (f) std::fclose(f);
            (void)!write(ready[1], "x", 1);
            usleep(300000);
            registered = std::make_unique<RemovedOnSignal>(path);
        });
        worker.join();
        pause();
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_FALSE(std::filesystem::exists(path));
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
}  // namespace zelmora::text
