// The window's plugin of download and zip code: found from the executable's own folder,
// its functions' errors reaching the caller as their own types, and a clear refusal of a
// plugin that is missing or no library.

#include "io_plugin/io_loader.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "files/program_folder.h"
#include "fixture_server.h"
#include "platform/message_pump.h"
#include "platform/progress.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "text/encoding.h"

namespace zelmora::io_plugin {
namespace {

using test::TempDir;

TEST(IoPlugin, IsLookedForBesideTheExecutableWhereverTheProgramFolderIs) {
    // The tests run from the window's bin folder: the plugin built for the window is there.
    std::string path = PluginPath();
    EXPECT_EQ(path.rfind(files::ExecutableFolder() + "/", 0), 0u) << path;
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    files::SetProgramFolder("/tmp/some-other-program-folder");
    EXPECT_EQ(PluginPath(), path);
    EXPECT_EQ(&LoadIoTable(path), &TheIoTable());
}

TEST(IoPlugin, ItsFunctionsWorkAndTheirErrorsKeepTheirTypes) {
    const IoTable& io = LoadIoTable(PluginPath());
    EXPECT_EQ(io.layout, kTableLayout);
    EXPECT_STREQ(io.projectVersion, ZELMORA_PROJECT_VERSION);

    TempDir dir;
    test::WriteZip(dir.File("ken_all.zip"), "KEN_ALL.CSV", "line 1\r\nline 2\r\n");
    timespec mtime{};
    auto entry = io.openZipEntry(dir.File("ken_all.zip"), mtime);
    char buffer[64];
    size_t n = entry->Read(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n), "line 1\r\nline 2\r\n");
    EXPECT_GT(mtime.tv_sec, 0);
    EXPECT_NO_THROW(io.checkPublishedZip(dir.File("ken_all.zip"), "KEN_ALL.CSV", "ken_all.zip"));

    dir.Write("page.zip", "<html>a page saved instead of the file</html>");
    try {
        io.openZipEntry(dir.File("page.zip"), mtime);
        ADD_FAILURE() << "a page was read as a zip file";
    } catch (const dictionary::BuildError& e) {
        EXPECT_NE(text::SjisToUtf8(e.what()).find("page.zip"), std::string::npos) << e.what();
    }
    try {
        io.checkPublishedZip(dir.File("page.zip"), "KEN_ALL.CSV", "ken_all.zip");
        ADD_FAILURE() << "a page passed as the published zip file";
    } catch (const update::DownloadError& e) {
        EXPECT_NE(text::SjisToUtf8(e.what()).find("zip ファイルではありません"), std::string::npos)
            << text::SjisToUtf8(e.what());
    }
}

// The plugin has its own copy of the pump slot; the caller's pump must still run, as it
// carries the click on the progress window's cancel button.
TEST(IoPlugin, ADownloadPumpsTheCallersMessagesAndStopsAtTheCancelTheyBring) {
    TempDir served;
    test::FixtureServer server(served.Path());
    ASSERT_TRUE(server.Running());
    platform::SilentProgress progress;
    platform::FakeMessagePump pump;
    pump.onProcess = [&progress] { progress.Cancel(); };
    TempDir dir;
    std::string message;
    try {
        LoadIoTable(PluginPath())
            .download(server.Url("/trickle"), dir.File("x.zip"), {}, "ken_all.zip", progress, {},
                      pump);
    } catch (const update::DownloadError& e) {
        message = text::SjisToUtf8(e.what());
    }
    EXPECT_GT(pump.calls, 0);
    EXPECT_EQ(message, "ken_all.zip: ダウンロードを中止しました");
}

TEST(IoPlugin, AFileThatIsNoUsablePluginIsRefusedWithItsNameAndAReason) {
    TempDir dir;
    dir.Write("garbage.so", std::string(4096, 'x'));  // long enough to be read as a header
    std::filesystem::create_directory(dir.File("folder.so"));
    struct Case {
        const char* name;
        const char* reason;  // a part of the reason the message gives
    } cases[] = {
        {"missing.so", "No such file or directory"},
        {"garbage.so", "invalid ELF header"},
        {"folder.so", "Is a directory"},
    };
    for (const Case& c : cases) {
        try {
            LoadIoTable(dir.File(c.name));
            ADD_FAILURE() << c.name << " was loaded";
        } catch (const IoPluginError& e) {
            std::string message = text::SjisToUtf8(e.what());
            EXPECT_NE(message.find("インストールし直してください"), std::string::npos) << message;
            EXPECT_NE(message.find(dir.File(c.name)), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace zelmora::io_plugin
