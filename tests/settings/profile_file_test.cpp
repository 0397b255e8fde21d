/*
 * Tests reading and writing INI-style profile files, each test starting from the hand-edited
 * ZELMO.INI that SetUp writes into a fresh temporary folder. Reads are checked for
 * letter-case-insensitive names, first key wins, duplicate sections, trimmed blanks and removed
 * quotes. Writes must change only the line they touch, keep the file's own line ends, put new keys
 * and sections in fixed places, and leave the file untouched when they fail. Further cases cover
 * integer parsing, erasing sections, symbolic links, multi-byte names and large binary content.
 */
#include "settings/profile_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "settings/settings_error.h"
#include "support/temp_dir.h"
#include "text/encoding.h"

namespace zelmora::settings {
namespace {

using text::J;

// A hand-edited file: comments, blanks, odd spacing and case, a duplicate section, all
// three kinds of line end and no end after the last line.
std::string HandEditedIni() {
    // The lone "\r" after the commented key gives a CR-only line end, so CRLF, LF and CR all
    // occur, and "Key=last" ends the file without any line end.
    return "; settings written by hand\r\n"
           "orphan=before any section\r\n"
           "\r\n"
           "[copy]\r\n"
           "  YHIPHON = 1  \n"
           "; Copyitem0=commented out\r"
           "Copyitem0=" +
           J("郵便番号") +
           "\r\n"
           "Copyitem0=second one is ignored\r\n"
           "broken line without equals\r\n"
           "\r\n"
           "[ Folder ]\n"
           "Macro=\"  /data/macros  \"\n"
           "[COPY]\r\n"
           "Copyitem1=" +
           J("町域") +
           "\r\n"
           "[Other]\r\n"
           "Key=last";
}

class ProfileFileTest : public ::testing::Test {
  protected:
    // Each test gets a fresh copy, so a test that changes the file cannot affect another.
    void SetUp() override { dir_.Write("ZELMO.INI", HandEditedIni()); }
    std::string Path() const { return dir_.File("ZELMO.INI"); }
    std::string Content() const { return dir_.Read("ZELMO.INI"); }
    // Lists every name in the folder, so a test can check that no temporary file was left behind.
    std::vector<std::string> FilesInFolder() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_.Path()))
            names.push_back(e.path().filename().string());
        return names;
    }

    test::TempDir dir_;
};

TEST_F(ProfileFileTest, ReadsAHandEditedFile) {
    struct Case {
        const char* section;
        const char* key;
        std::string expected;
    } cases[] = {
        {"Copy", "YHiphon", "1"},
        {"COPY", "copyitem0", J("郵便番号")},     // names ignore letter case; first key wins
        {"Copy", "Copyitem1", J("町域")},         // a duplicate section is read as well
        {"Folder", "Macro", "  /data/macros  "},  // blanks trimmed, enclosing quotes removed
        {"Other", "Key", "last"},                 // last line without a line end
        {"Copy", "broken line without equals", "(none)"},
        {"Copy", "; Copyitem0", "(none)"},  // comments are not keys
        {"", "orphan", "(none)"},           // keys before the first section belong to none
        {"Missing", "Key", "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadProfileText(Path(), c.section, c.key, "(none)"), c.expected)
            << c.section << "/" << c.key;
    // A file that does not exist reads as the default.
    EXPECT_EQ(ReadProfileText(dir_.File("none.ini"), "Copy", "YHiphon", "d"), "d");
}

// Each value is written and then read back. Decimal and 0x/0X hex are parsed, trailing junk after
// leading digits is ignored, non-numbers and a bare "0x" read as 0, and a value too large is
// capped at 0x7FFFFFFF.
TEST_F(ProfileFileTest, ReadsIntegersTheProfileWay) {
    struct Case {
        const char* value;
        long expected;
    } cases[] = {
        {"1", 1}, {"0x10", 16},  {"0X1f", 31}, {"yes", 0}, {"0", 0},
        {"", 0},  {"12abc", 12}, {"-1", -1},   {"0x", 0},  {"99999999999999999999", 0x7FFFFFFF}};
    for (const auto& c : cases) {
        WriteProfileText(Path(), "Copy", "YHiphon", c.value);
        EXPECT_EQ(ReadProfileInt(Path(), "Copy", "YHiphon", 7), c.expected) << c.value;
    }
    // A missing key gives the default of 7, whereas an empty value above read as 0.
    EXPECT_EQ(ReadProfileInt(Path(), "Copy", "Missing", 7), 7);
}

TEST_F(ProfileFileTest, WriteChangesOneLineAndKeepsEveryOtherByte) {
    // Section and key are found despite the different case, and the line is rewritten with the
    // names as given and its spacing dropped. The 15 is the length of "  YHIPHON = 1  ", and every
    // other byte, line ends included, must stay as it was.
    WriteProfileText(Path(), "COPY", "yhiphon", "0");
    std::string expected = HandEditedIni();
    expected.replace(expected.find("  YHIPHON = 1  "), 15, "yhiphon=0");
    EXPECT_EQ(Content(), expected);
}

TEST_F(ProfileFileTest, WriteAddsAKeyAtTheEndOfTheFirstSection) {
    // The key goes into the first [copy], not the later [COPY].
    WriteProfileText(Path(), "Copy", "Copyitem2", "x");
    std::string expected = HandEditedIni();
    // After the last non-blank line of the first [copy], with the file's first line end.
    std::string anchor = "broken line without equals\r\n";
    expected.insert(expected.find(anchor) + anchor.size(), "Copyitem2=x\r\n");
    EXPECT_EQ(Content(), expected);
}

TEST_F(ProfileFileTest, WriteAddsASectionAfterALastLineWithoutEnd) {
    WriteProfileText(Path(), "New", "Key", "v");
    // The missing end on the last line is added first, and the new lines follow with CRLF, the
    // file's first line end.
    EXPECT_EQ(Content(), HandEditedIni() + "\r\n[New]\r\nKey=v\r\n");
    WriteProfileText(Path(), "Other", "Second", "w");  // the last section gets its end first
    EXPECT_EQ(ReadProfileText(Path(), "Other", "Key"), "last");
    EXPECT_EQ(ReadProfileText(Path(), "Other", "Second"), "w");
}

// A new file has no line end to copy, so CRLF is used, and a second section is appended after the
// first.
TEST_F(ProfileFileTest, WriteCreatesAMissingFileWithCrLf) {
    std::string path = dir_.File("new.ini");
    WriteProfileText(path, "Folder", "Macro", "/m");
    WriteProfileText(path, "Copy", "YHiphon", "1");
    EXPECT_EQ(dir_.Read("new.ini"), "[Folder]\r\nMacro=/m\r\n[Copy]\r\nYHiphon=1\r\n");
}

TEST_F(ProfileFileTest, LfOnlyFileGetsLfLines) {
    dir_.Write("lf.ini", "[A]\nx=1\n");
    WriteProfileText(dir_.File("lf.ini"), "A", "y", "2");
    // A file whose first line ends in LF gets LF on the added line.
    EXPECT_EQ(dir_.Read("lf.ini"), "[A]\nx=1\ny=2\n");
}

// Blanks at the ends, either kind of quote, "=" and ";" inside the value, and an empty value must
// all read back exactly, so anything reading would trim or unquote has to survive the write.
TEST_F(ProfileFileTest, ValuesSurviveARoundTrip) {
    const std::string values[] = {"  padded  ",  "\"quoted\"", "'single'",
                                  J("表示＼予"), "a=b;c",      ""};
    for (const auto& value : values) {
        WriteProfileText(Path(), "Folder", "Macro", value);
        EXPECT_EQ(ReadProfileText(Path(), "Folder", "Macro", "(none)"), value) << value;
    }
}

TEST_F(ProfileFileTest, EraseRemovesEveryCopyOfTheSection) {
    // A name in any case removes both [copy] and [COPY] with their keys, while "[ Folder ]",
    // [Other] and the lines before the first section stay byte for byte.
    EraseProfileSection(Path(), "cOpY");
    EXPECT_EQ(Content(),
              "; settings written by hand\r\n"
              "orphan=before any section\r\n"
              "\r\n"
              "[ Folder ]\n"
              "Macro=\"  /data/macros  \"\n"
              "[Other]\r\n"
              "Key=last");
    // Erasing from a missing file does not create it.
    EraseProfileSection(dir_.File("none.ini"), "Copy");
    EXPECT_FALSE(std::filesystem::exists(dir_.File("none.ini")));
}

TEST_F(ProfileFileTest, FailedWriteNamesTheFileAndChangesNothing) {
    // A read-only file makes the write fail. The error must name the path, neither the write nor
    // the erase may change the content, and no stray file may remain in the folder.
    chmod(Path().c_str(), 0444);
    try {
        WriteProfileText(Path(), "Copy", "YHiphon", "0");
        ADD_FAILURE() << "a read-only file was written";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find(Path()), std::string::npos) << e.what();
    }
    EXPECT_THROW(EraseProfileSection(Path(), "Copy"), SettingsError);
    EXPECT_EQ(Content(), HandEditedIni());
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"ZELMO.INI"});  // no temporary left
}

TEST_F(ProfileFileTest, ValueWithALineEndIsRefused) {
    // A line end in a value or a key is refused, since it would put a new line such as "[Evil]"
    // into the file. The content stays unchanged.
    EXPECT_THROW(WriteProfileText(Path(), "Copy", "YHiphon", "1\r\n[Evil]"), SettingsError);
    EXPECT_THROW(WriteProfileText(Path(), "Copy", "Key\n", "1"), SettingsError);
    EXPECT_EQ(Content(), HandEditedIni());
}

TEST_F(ProfileFileTest, SymlinkedFileIsReplacedBehindTheLink) {
    std::filesystem::rename(Path(), dir_.File("real.ini"));
    std::filesystem::create_symlink(dir_.File("real.ini"), Path());
    // After the write the path is still a link and the target holds the new value, so the file
    // behind the link was replaced, not the link itself.
    WriteProfileText(Path(), "Copy", "YHiphon", "0");
    EXPECT_TRUE(std::filesystem::is_symlink(Path()));
    EXPECT_EQ(ReadProfileText(dir_.File("real.ini"), "Copy", "YHiphon"), "0");
}

TEST_F(ProfileFileTest, NamesFoldOnlyAsciiLetters) {
    // ア is 0x83 0x41 and ャ is 0x83 0x61: folding bytes blindly would make them equal.
    WriteProfileText(Path(), J("ア"), "k", "1");
    EXPECT_EQ(ReadProfileText(Path(), J("ャ"), "k", "(none)"), "(none)");
    // The key is found whatever its letter case, while the section ャ above did not match ア.
    EXPECT_EQ(ReadProfileText(Path(), J("ア"), "K"), "1");
}

TEST_F(ProfileFileTest, BinaryGarbageReadsAsMissingKeysAndIsKept) {
    std::string garbage;
    // (i * 131 + 7) % 256 steps through every byte value, because 131 and 256 share no factor.
    // After it come a valid section and 100000 unclosed "[".
    for (int i = 0; i < 300000; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
    std::string content = garbage + "\r\n[Copy]\r\nYHiphon=1\r\n" + std::string(100000, '[');
    dir_.Write("ZELMO.INI", content);
    EXPECT_EQ(ReadProfileInt(Path(), "Copy", "YHiphon"), 1);
    WriteProfileText(Path(), "Folder", "Macro", "/m");
    std::string after = Content();
    // The whole old content must survive as the prefix of the file, with the new section only
    // appended after it.
    EXPECT_EQ(after.substr(0, content.size()), content);
    EXPECT_EQ(ReadProfileText(Path(), "Folder", "Macro"), "/m");
}

}  // namespace
}  // namespace zelmora::settings
