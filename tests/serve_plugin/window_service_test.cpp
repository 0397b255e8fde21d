// The service as the window runs it: its transport comes from the plugin zelmora-io.so
// beside the executable. This program also runs every service test of test_serve that way;
// here, what happens when the plugin is not there to load.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "files/program_folder.h"
#include "io_plugin/io_loader.h"
#include "service_fixture.h"
#include "support/temp_dir.h"

namespace zelmora::serve::test {
namespace {

namespace fs = std::filesystem;

// Starts the service, as the window does, on whatever the plugin's place holds: the service
// must answer when the plugin is there, and be refused with a message that names the plugin
// and the reason when it is not. The test below runs it from a copy of this program in a
// folder of its own.
TEST(WindowService, StartsWithItsPluginOrSaysWhyItCannot) {
    std::string plugin = io_plugin::PluginPath();
    bool loads = true;
    try {
        io_plugin::TheIoTable();
    } catch (const io_plugin::IoPluginError&) {
        loads = false;
    }
    if (loads) {
        RunningService service;
        auto res = service.Client().Get("/v1/code/100-0001?format=text");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        return;
    }
    try {
        RunningService service;
        ADD_FAILURE() << "the service started without its plugin";
    } catch (const ServeError& e) {
        std::string message = e.what();  // UTF-8, as the window shows it
        std::printf("refused: %s\n", message.c_str());
        EXPECT_NE(message.find(plugin), std::string::npos) << message;
        EXPECT_NE(message.find("インストールし直してください"), std::string::npos) << message;
    }
}

// Output and exit status of command.
std::pair<std::string, int> RunCommand(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {"", -1};
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
    int status = pclose(pipe);
    return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(WindowService, WithoutAUsablePluginTheServiceIsRefusedWithTheReason) {
    struct Case {
        const char* what;
        const char* plugin;  // written at the plugin's place; nullptr: nothing there
        const char* reason;
    } cases[] = {
        {"missing", nullptr, "No such file or directory"},
        {"no library", "this is not a shared object", "file too short"},
    };
    std::string self = fs::read_symlink("/proc/self/exe");
    std::string relative = io_plugin::PluginPath().substr(files::ExecutableFolder().size());
    for (const Case& c : cases) {
        zelmora::test::TempDir dir;
        fs::create_directories(dir.File("bin"));
        fs::copy_file(self, dir.File("bin/test_serve_plugin"));
        std::string plugin = dir.File("bin") + relative;
        if (c.plugin) {
            fs::create_directories(fs::path(plugin).parent_path());
            dir.Write(fs::relative(plugin, dir.Path()).string(), c.plugin);
        }
        auto [output, status] =
            RunCommand(dir.File("bin/test_serve_plugin") +
                       " --gtest_filter=WindowService.StartsWithItsPluginOrSaysWhy*");
        EXPECT_EQ(status, 0) << c.what << ": " << output;
        EXPECT_NE(output.find("refused: "), std::string::npos) << c.what << ": " << output;
        EXPECT_NE(output.find(c.reason), std::string::npos) << c.what << ": " << output;
    }
}

}  // namespace
}  // namespace zelmora::serve::test
