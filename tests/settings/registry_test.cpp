/*
 * Tests TReg, which keeps each value as a file under root/app/key/value, against a temporary
 * folder. The tests cover folder and file modes, line-end handling on read, and refusal of names
 * that would leave their folder. They also cover failures reported as false or empty text, key
 * removal, and a take that reads and empties a value without losing one written meanwhile. Each
 * fixture test builds its own TempDir and a TReg rooted at its Nimbalt subfolder. The last test
 * checks DefaultRegistryRoot against XDG_CONFIG_HOME and HOME and restores the variable
 * afterwards.
 */
#include "settings/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "text/encoding.h"

namespace zelmora::settings {
namespace {

using text::J;

// Fixture giving each test a fresh temporary folder, with the registry root at its Nimbalt
// subfolder, which no test creates before the first write.
class TRegTest : public ::testing::Test {
  protected:
    std::string Root() const { return dir_.File("Nimbalt"); }
    std::string KeyFolder() const { return Root() + "/Zelmora！/Ctrl"; }
    const std::string& App() const { return J("Zelmora！"); }
    // Returns the permission bits, including setuid, setgid and sticky, with the file type bits
    // masked off; st is zero-filled, so a path stat cannot reach yields 0 and fails any mode
    // check.
    static mode_t Mode(const std::string& path) {
        struct stat st {};
        stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }

    test::TempDir dir_;
    // Initialised from Root(), which reads dir_; this works only because dir_ is declared, and so
    // constructed, before reg_.
    TReg reg_{Root()};
};

// A write creates all three folder levels with mode 0700 and the value file with 0600, and stores
// the text exactly.
TEST_F(TRegTest, WritesValuesAsFilesInPrivateFolders) {
    ASSERT_TRUE(reg_.WriteText(App(), "Ctrl", "Format", J("〒 県 市 町")));
    EXPECT_EQ(dir_.Read("Nimbalt/Zelmora！/Ctrl/Format"), J("〒 県 市 町"));  // no line end
    EXPECT_EQ(Mode(Root()), 0700u);
    EXPECT_EQ(Mode(Root() + "/Zelmora！"), 0700u);
    EXPECT_EQ(Mode(KeyFolder()), 0700u);
    EXPECT_EQ(Mode(KeyFolder() + "/Format"), 0600u);
    EXPECT_EQ(reg_.ReadText(App(), "Ctrl", "Format"), J("〒 県 市 町"));
}

// Replacing a value with the empty text must leave exactly one entry in the key folder, the value
// itself, reading back as empty.
TEST_F(TRegTest, OverwritesWithoutLeavingTemporaryFiles) {
    ASSERT_TRUE(reg_.WriteText(App(), "Ctrl", "Cmd", "YFIND"));
    ASSERT_TRUE(reg_.WriteText(App(), "Ctrl", "Cmd", ""));
    EXPECT_EQ(reg_.ReadText(App(), "Ctrl", "Cmd"), "");
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(KeyFolder())) {
        ++files;
        EXPECT_EQ(e.path().filename(), "Cmd");
    }
    EXPECT_EQ(files, 1u);
}

// ReadText drops a single trailing LF or CR LF and stops at the first NUL; the five cases are
// written in turn over the same file.
TEST_F(TRegTest, ReadsWhatShellScriptsWrite) {
    std::filesystem::create_directories(KeyFolder());
    struct Case {
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"yfind\n", "yfind"},          // echo
        {"100-0001\r\n", "100-0001"},  // a Windows editor
        {"a\n\n", "a\n"},              // only one line end is dropped
        {std::string("ab\0cd", 5), "ab"},
        {"", ""},
    };
    for (const auto& c : cases) {
        dir_.Write("Nimbalt/Zelmora！/Ctrl/No", c.bytes);
        EXPECT_EQ(reg_.ReadText(App(), "Ctrl", "No"), c.expected) << c.bytes;
    }
}

// Each unreadable shape reads as empty text: no file, a folder in its place, a FIFO with no
// writer, and a file of 2 << 20 = 2,097,152 bytes.
TEST_F(TRegTest, MissingOrOddValuesReadAsEmpty) {
    EXPECT_EQ(reg_.ReadText(App(), "Ctrl", "Cmd"), "");
    std::filesystem::create_directories(KeyFolder() + "/Cmd");  // a folder, not a value
    EXPECT_EQ(reg_.ReadText(App(), "Ctrl", "Cmd"), "");
    ASSERT_EQ(mkfifo((KeyFolder() + "/No").c_str(), 0600), 0);  // must not block
    EXPECT_EQ(reg_.ReadText(App(), "Ctrl", "No"), "");
    dir_.Write("Nimbalt/Zelmora！/Ctrl/Format", std::string(2 << 20, 'x'));  // too large
    EXPECT_EQ(reg_.ReadText(App(), "Ctrl", "Format"), "");
}

// Each listed name is refused as a value name and as a key name on write, and as a key name on
// read.
TEST_F(TRegTest, RefusesNamesThatLeaveTheirFolder) {
    for (const char* name : {"", ".", "..", "../Path", "a/b"}) {
        EXPECT_FALSE(reg_.WriteText(App(), "Ctrl", name, "x")) << name;
        EXPECT_FALSE(reg_.WriteText(App(), name, "Cmd", "x")) << name;
        EXPECT_EQ(reg_.ReadText(App(), name, "Cmd"), "") << name;
    }
    EXPECT_FALSE(reg_.WriteText("\x81", "Ctrl", "Cmd", "x"));  // not valid CP932
    EXPECT_FALSE(std::filesystem::exists(dir_.File("Path")));
}

// Three ways a write fails: a plain file where the root folder must go, an empty root, and a value
// file made 0444, after which the old text is still read.
TEST_F(TRegTest, FailedWritesGiveFalse) {
    dir_.Write("Nimbalt", "a file where the root folder should be");
    EXPECT_FALSE(reg_.WriteText(App(), "Path", "Exe", "/usr/bin/zelmora"));
    EXPECT_FALSE(TReg("").WriteText(App(), "Path", "Exe", "x"));
    EXPECT_EQ(TReg("").ReadText(App(), "Path", "Exe"), "");

    TReg other(dir_.File("other"));
    ASSERT_TRUE(other.WriteText(App(), "Ctrl", "Return", "old"));
    chmod((dir_.File("other") + "/Zelmora！/Ctrl/Return").c_str(), 0444);
    EXPECT_FALSE(other.WriteText(App(), "Ctrl", "Return", "new"));
    EXPECT_EQ(other.ReadText(App(), "Ctrl", "Return"), "old");
}

// RemoveKey deletes the key folder with all it holds, a subfolder included, while other keys of
// the same app stay readable.
TEST_F(TRegTest, RemoveKeyDeletesTheKeyAndKeepsItsNeighbours) {
    ASSERT_TRUE(reg_.WriteText(App(), "Ctrl", "Cmd", "YFIND"));
    ASSERT_TRUE(reg_.WriteText(App(), "Ctrl", "No", "100-0001"));
    ASSERT_TRUE(reg_.WriteText(App(), "Path", "Exe", "/opt/zelmora/zelmora"));
    std::filesystem::create_directories(KeyFolder() + "/Sub");
    reg_.RemoveKey(App(), "Ctrl");
    EXPECT_FALSE(std::filesystem::exists(KeyFolder()));
    EXPECT_EQ(reg_.ReadText(App(), "Path", "Exe"), "/opt/zelmora/zelmora");
    reg_.RemoveKey(App(), "Ctrl");  // a missing key is no error
    reg_.RemoveKey(App(), "..");    // nor a name that is refused
    EXPECT_TRUE(std::filesystem::exists(Root() + "/Zelmora！/Path/Exe"));
}

// TakeText returns the value with one line end dropped and leaves the file present but empty with
// mode 0600; on a missing value it still creates the key folder and an empty file.
TEST_F(TRegTest, TakeReadsAndEmptiesAValue) {
    EXPECT_EQ(reg_.TakeText(App(), "Ctrl", "Cmd"), "");
    EXPECT_EQ(dir_.Read("Nimbalt/Zelmora！/Ctrl/Cmd"), "") << "the key is made, the value empty";
    dir_.Write("Nimbalt/Zelmora！/Ctrl/Cmd", "yfind\r\n");
    EXPECT_EQ(reg_.TakeText(App(), "Ctrl", "Cmd"), "yfind");
    EXPECT_EQ(dir_.Read("Nimbalt/Zelmora！/Ctrl/Cmd"), "");
    EXPECT_EQ(Mode(KeyFolder() + "/Cmd"), 0600u);
    EXPECT_EQ(reg_.TakeText(App(), "Ctrl", ".."), "");
    // Only Cmd may remain, so neither a refused name nor the take itself leaves an extra entry.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(KeyFolder()))
        left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"Cmd"}) << "nothing taken is left behind";
}

// A writer puts one value after another, each once the last was taken; a reader that
// read and then wrote the empty text apart would now and then wipe a fresh value.
TEST_F(TRegTest, TakeNeverLosesAValueWrittenMeanwhile) {
    // The writer writes 1 to 300 in turn and waits for the value to read back empty before the
    // next, so each number should be taken exactly once and in order.
    constexpr int kValues = 300;
    std::atomic<bool> stop{false};
    std::atomic<int> failedWrites{0};
    std::thread writer([&] {
        for (int i = 1; i <= kValues && !stop; ++i) {
            // The take may rename the old value away while this write looks at it.
            if (!reg_.WriteText(App(), "Ctrl", "Cmd", std::to_string(i))) ++failedWrites;
            while (!stop && !reg_.ReadText(App(), "Ctrl", "Cmd").empty()) std::this_thread::yield();
        }
    });
    std::vector<int> taken;
    // The reader stops after 300 values or 20 seconds; written values are never empty, so an empty
    // take means nothing was pending.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (static_cast<int>(taken.size()) < kValues && std::chrono::steady_clock::now() < end) {
        std::string value = reg_.TakeText(App(), "Ctrl", "Cmd");
        if (!value.empty()) taken.push_back(std::stoi(value));
    }
    stop = true;
    writer.join();
    EXPECT_EQ(failedWrites, 0);
    ASSERT_EQ(static_cast<int>(taken.size()), kValues);
    // Fails both on a lost or doubled value and on values out of the order 1, 2, ... 300.
    for (int i = 0; i < kValues; ++i) ASSERT_EQ(taken[i], i + 1);
}

TEST(DefaultRegistryRoot, FollowsXdgConfigHome) {
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    std::string saved = savedXdg ? savedXdg : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(DefaultRegistryRoot(), "/tmp/cfg/Nimbalt");
    setenv("XDG_CONFIG_HOME", "relative", 1);  // ignored, as the XDG rules say
    // With a relative XDG_CONFIG_HOME the root falls back to HOME/.config/Nimbalt; the check is
    // skipped when HOME is unset.
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    if (!home.empty()) {
        EXPECT_EQ(DefaultRegistryRoot(), home + "/.config/Nimbalt");
    }
    // Restores the variable, or removes it if it was unset; the checks above use EXPECT, so a
    // failure still reaches this step.
    if (savedXdg) {
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
}  // namespace zelmora::settings
