/*
 * Tests the settings storage over ZELMO.INI and the five rule files. It covers building the copy
 * layout from copy items, reading copy items, resolving the macro folder and loading the main
 * settings. It also covers SaveSettings: its order of steps, its refusals, and its handling of
 * rule files that could not be read. Each test runs with a fresh temporary folder set as the
 * program folder, restored afterwards. Several tests make the folder 0500 to force write failures.
 */
#include "settings/settings_storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "files/program_folder.h"
#include "settings/copy_layout.h"
#include "settings/profile_file.h"
#include "settings/settings_error.h"
#include "settings/settings_file_read.h"
#include "support/temp_dir.h"
#include "text/encoding.h"
#include "text/line_file.h"

namespace zelmora::settings {
namespace {

using text::J;
using Lines = std::vector<std::string>;

// Every test works in a fresh program folder.
class SettingsTest : public ::testing::Test {
  protected:
    // Points the program folder at the temporary folder, from which the functions under test take
    // their paths; TearDown restores the old value.
    void SetUp() override {
        saved_ = files::ProgramFolder();
        files::SetProgramFolder(dir_.Path());
    }
    void TearDown() override {
        // Gives write permission back before the TempDir is destroyed, since a test may leave the
        // folder at 0500, which would stop its contents being removed.
        chmod(dir_.Path().c_str(), 0700);
        files::SetProgramFolder(saved_);
    }
    std::string Ini(const char* section, const char* key) const {
        // The "(none)" fallback tells a missing key apart from an empty one.
        return ReadProfileText(dir_.File("ZELMO.INI"), section, key, "(none)");
    }
    static bool IsFolder(const std::string& path) { return std::filesystem::is_directory(path); }

    test::TempDir dir_;
    std::string saved_;
};

// Holds entries that saving changes: the second copy item has an ASCII and a full-width space
// around it and comes back trimmed, and of the five omit patterns the empty and space-only ones
// are dropped, leaving two.
OptionValues SampleValues(const std::string& macroFolder) {
    OptionValues v;
    v.yHiphon = true;
    v.copyItems = {J("郵便番号"), J(" 町域　"), J("TABキー(Excel等で有効)")};
    v.omitPatterns = {J("以下に掲載がない場合"), "", " ", J("　"), J("*（その他）")};
    v.macroFolder = macroFolder;
    v.cityRules = {J("大字\t"), J("\t字")};
    v.townRules = {J("ケ\tヶ")};
    v.blockWords = {J("丁目"), J("番地")};
    v.repeatNotations = {J("・\t、\t$#9\t9\t9#丁目")};
    return v;
}

// Each item gives one token, trimmed of ASCII and full-width spaces and joined by single spaces;
// an unknown item gives an empty token but still adds its blank once something is built, so (〒,
// unknown, 町) gives "〒  町" and (unknown, 町) gives "町".
TEST(BuildCopyLayout, JoinsTheTokensOfTheItems) {
    struct Case {
        Lines items;  // UTF-8
        const char* expected;
    } cases[] = {
        {{"郵便番号", "都道府県名", "市町村名", "町域"}, "〒 県 市 町"},
        {{"TABキー(Excel等で有効)"}, "<TAB>"},
        {{"郵便番号", "郵便番号", "TABキー(Excel等で有効)"}, "〒 〒 <TAB>"},
        {{"市町村名(読み)", "町域(読み)", "事業所名", "事業所名(読み)"}, "(市) (町) 事 (事)"},
        {{"郵便番号", "電話番号", "町域"}, "〒  町"},  // unknown in the middle: two blanks
        {{"郵便番号", "電話番号"}, "〒 "},
        {{"電話番号", "町域"}, "町"},  // nothing built yet: no blank
        {{"　郵便番号 "}, "〒"},
        {{"TAB"}, "<TAB>"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        Lines items;
        // Items and expected text both pass through J, so they are compared in the same form.
        for (const auto& item : c.items) items.push_back(J(item.c_str()));
        EXPECT_EQ(BuildCopyLayout(items), J(c.expected)) << c.expected;
    }
}

// Copyitem0, Copyitem1, ... are read until the first missing or empty key, so a gap ends the list;
// two [Copy] sections count as one, giving 2 in the last case.
TEST_F(SettingsTest, CopyItemsEndAtTheFirstMissingOrEmptyKey) {
    struct Case {
        const char* ini;
        size_t count;
    } cases[] = {
        {"[Copy]\nCopyitem0=a\nCopyitem2=c\n", 1},
        {"[Copy]\nCopyitem0=a\nCopyitem1=\nCopyitem2=c\n", 1},
        {"[Copy]\nCopyitem1=b\n", 0},
        {"[Copy]\nCopyitem0=a\n[Copy]\nCopyitem1=b\n", 2},
    };
    for (const auto& c : cases) {
        dir_.Write("ZELMO.INI", c.ini);
        EXPECT_EQ(ReadCopyItems().size(), c.count) << c.ini;
    }
}

// With no INI value, the default is the program folder plus /Macro, written back and created; a
// stored value is returned as written, trailing slash included, and created only one level deep,
// so a/b with a missing is returned but not made.
TEST_F(SettingsTest, ResolveMacroFolderDefaultsWritesBackAndCreates) {
    std::string expected = dir_.Path() + "/Macro";
    EXPECT_EQ(ResolveMacroFolder(), expected);
    EXPECT_EQ(Ini("Folder", "Macro"), expected);
    EXPECT_TRUE(IsFolder(expected));

    dir_.Write("ZELMO.INI", "[Folder]\nMacro=" + J(dir_.File("マクロ/").c_str()) + "\n");
    EXPECT_EQ(ResolveMacroFolder(), dir_.File("マクロ/"));  // trailing "/" kept
    EXPECT_TRUE(IsFolder(dir_.File("マクロ")));

    std::string deep = dir_.File("a/b");  // one level only: a is missing
    WriteProfileText(dir_.File("ZELMO.INI"), "Folder", "Macro", deep);
    EXPECT_EQ(ResolveMacroFolder(), deep);
    EXPECT_FALSE(IsFolder(deep));
}

// A Macro value that is not valid text falls back to the default, and the write-back keeps the
// other INI keys.
TEST_F(SettingsTest, ResolveMacroFolderTreatsInvalidTextAsUnset) {
    dir_.Write("ZELMO.INI", "[Folder]\r\nMacro=/x\x81\r\n[Copy]\r\nYHiphon=1\r\n");
    EXPECT_EQ(ResolveMacroFolder(), dir_.Path() + "/Macro");
    EXPECT_EQ(Ini("Copy", "YHiphon"), "1");  // the other settings are kept
}

// With the folder at 0500 the default is still returned; the failed write-back is not an error.
TEST_F(SettingsTest, ResolveMacroFolderWorksInAReadOnlyFolder) {
    chmod(dir_.Path().c_str(), 0500);
    EXPECT_EQ(ResolveMacroFolder(), dir_.Path() + "/Macro");
}

// YHiphon=0x10 reads as a nonzero integer and so counts as on; LoadSettings writes the default
// macro folder without creating it, loads town rules in half-width form, and splits block words at
// a lone CR.
TEST_F(SettingsTest, LoadSettingsWritesTheDefaultReadsTheHyphenAndLoadsTheLists) {
    dir_.Write("ZELMO.INI", "[Copy]\r\nYHiphon=0x10\r\n");
    dir_.Write("ZELMOXF1.CFG", J("ヶ\tケ\r\n１\n"));
    dir_.Write("ZELMOXF2.CFG", J("丁目\r番地"));
    MainSettings settings = LoadSettings(dir_.Path());
    EXPECT_TRUE(settings.yHiphon);
    EXPECT_EQ(Ini("Folder", "Macro"), dir_.Path() + "/Macro");
    EXPECT_FALSE(IsFolder(dir_.Path() + "/Macro"));        // not created here
    EXPECT_TRUE(settings.rules.cityRewriteRules.empty());  // ZELMOXF0.CFG is missing
    ASSERT_EQ(settings.rules.townRewriteRules.size(), 2u);
    EXPECT_EQ(settings.rules.townRewriteRules[0].after, J("ｹ"));
    EXPECT_EQ(settings.rules.townRewriteRules[1].before, "1");
    EXPECT_EQ(settings.rules.blockWords, (Lines{J("丁目"), J("番地")}));
}

// Loading the rule lists does not depend on the INI write succeeding.
TEST_F(SettingsTest, LoadSettingsStillLoadsTheListsWhenTheIniCannotBeWritten) {
    dir_.Write("ZELMOXF2.CFG", J("丁目\r\n"));
    chmod(dir_.Path().c_str(), 0500);
    EXPECT_EQ(LoadSettings(dir_.Path()).rules.blockWords, Lines{J("丁目")});
}

// Only a missing INI gets the starting copy items; any existing one, even empty or without a
// [Copy] section, gets none.
TEST_F(SettingsTest, AFirstStartWritesTheStartingCopyLayout) {
    LoadSettings(dir_.Path());
    EXPECT_EQ(BuildCopyLayout(ReadCopyItems()), J("〒 <TAB> 県 市 町"));
    EXPECT_EQ(Ini("Folder", "Macro"), dir_.Path() + "/Macro");

    // The user's INI, even one without copy items, is left as it is; so is an emptied list.
    for (const char* ini : {"", "[Folder]\r\nMacro=/m\r\n", "[Copy]\r\nYHiphon=0\r\n"}) {
        dir_.Write("ZELMO.INI", ini);
        LoadSettings(dir_.Path());
        EXPECT_TRUE(ReadCopyItems().empty()) << ini;
    }
}

// When the starting INI cannot be written, no file appears and no copy items are read.
TEST_F(SettingsTest, AFirstStartInAReadOnlyFolderLeavesTheLayoutEmpty) {
    chmod(dir_.Path().c_str(), 0500);
    LoadSettings(dir_.Path());
    EXPECT_TRUE(ReadCopyItems().empty());
    EXPECT_FALSE(std::filesystem::exists(dir_.File("ZELMO.INI")));
}

// LoadSettings and ReadOptionValues agree: hex and decimal nonzero integers are on, while words
// and empty text are off.
TEST_F(SettingsTest, YHiphonReadsAsAnInteger) {
    struct Case {
        const char* value;
        bool on;
    } cases[] = {{"1", true}, {"0x10", true}, {"0", false}, {"yes", false}, {"", false}};
    for (const auto& c : cases) {
        dir_.Write("ZELMO.INI", std::string("[Copy]\nYHiphon=") + c.value + "\n");
        EXPECT_EQ(LoadSettings(dir_.Path()).yHiphon, c.on) << c.value;
        EXPECT_EQ(ReadOptionValues().yHiphon, c.on) << c.value;
    }
}

// SaveSettings keeps comment lines and foreign sections, drops the old [Copy] section with its
// stale Copyitem5, and appends [Copy], [Serve] and [Folder] at the end with CR LF; the callback
// receives the layout of the saved items.
TEST_F(SettingsTest, SaveSettingsWritesEveryFile) {
    dir_.Write("ZELMO.INI",
               "; mine\r\n[Copy]\r\nCopyitem0=x\r\nCopyitem5=stale\r\n[Window]\r\nLeft=10\r\n");
    std::string shown;
    SaveSettings(SampleValues("/home/u/macros"), [&](const std::string& l) { shown = l; });
    EXPECT_EQ(shown, J("〒 町 <TAB>"));
    EXPECT_EQ(dir_.Read("ZELMO.INI"), "; mine\r\n[Window]\r\nLeft=10\r\n[Copy]\r\nYHiphon=1\r\n" +
                                          J("Copyitem0=郵便番号\r\nCopyitem1=町域\r\n") +
                                          J("Copyitem2=TABキー(Excel等で有効)\r\n") +
                                          "[Serve]\r\nStart=0\r\n" +
                                          "[Folder]\r\nMacro=/home/u/macros\r\n");
    EXPECT_EQ(dir_.Read("ZELMOCP1.CFG"), J("以下に掲載がない場合\r\n*（その他）\r\n"));
    EXPECT_EQ(dir_.Read("ZELMOXF0.CFG"), J("大字\t\r\n\t字\r\n"));
    EXPECT_EQ(dir_.Read("ZELMOXF1.CFG"), J("ケ\tヶ\r\n"));
    EXPECT_EQ(dir_.Read("ZELMOXF2.CFG"), J("丁目\r\n番地\r\n"));
    EXPECT_EQ(dir_.Read("ZEDOROR3.CFG"), J("・\t、\t$#9\t9\t9#丁目\r\n"));
}

// Read-back values equal those saved, except for the trimming and dropping that saving applies to
// copy items and omit patterns.
TEST_F(SettingsTest, SavedValuesReadBackAsTheyWereGiven) {
    OptionValues saved = SampleValues(dir_.File("マクロ"));
    SaveSettings(saved);
    OptionValues read = ReadOptionValues();
    EXPECT_EQ(read.yHiphon, true);
    EXPECT_EQ(read.copyItems, (Lines{J("郵便番号"), J("町域"), J("TABキー(Excel等で有効)")}));
    EXPECT_EQ(read.omitPatterns, (Lines{J("以下に掲載がない場合"), J("*（その他）")}));
    EXPECT_EQ(read.macroFolder, dir_.File("マクロ"));
    EXPECT_EQ(read.cityRules, saved.cityRules);
    EXPECT_EQ(read.townRules, saved.townRules);
    EXPECT_EQ(read.blockWords, saved.blockWords);
    EXPECT_EQ(read.repeatNotations, saved.repeatNotations);
}

// An empty list writes a zero-byte file over any old content.
TEST_F(SettingsTest, EmptyListsGiveEmptyFiles) {
    dir_.Write("ZELMOXF0.CFG", "old\r\n");
    OptionValues empty;
    empty.macroFolder = "/m";
    SaveSettings(empty);
    EXPECT_EQ(dir_.Read("ZELMOXF0.CFG"), "");
    EXPECT_EQ(dir_.Read("ZELMOCP1.CFG"), "");
    EXPECT_TRUE(ReadOptionValues().cityRules.empty());
}

// A rule file the readers refuse shows as an empty list; saving that list would destroy
// what could not be read. The file is kept as it is and named; the rest is saved.
TEST_F(SettingsTest, ARefusedRuleFileIsKeptNotReplacedByItsEmptyList) {
    // One byte over the limit, so the readers refuse it.
    const std::string big(kMaxSettingsFileBytes + 1, 'x');
    struct Case {
        const char* what;
        std::function<void(const std::string&)> plant;
        std::function<void(const std::string&)> check;  // the file still as planted
    };
    // Each case plants a file the readers refuse; after saving, check confirms it is still as
    // planted.
    const Case cases[] = {
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         [](const std::string& path) {
             struct stat st {};
             ASSERT_EQ(lstat(path.c_str(), &st), 0);
             EXPECT_TRUE(S_ISFIFO(st.st_mode));
         }},
        {"a folder",
         [](const std::string& path) {
             ASSERT_TRUE(std::filesystem::create_directory(path));
             std::ofstream(path + "/inside") << "mine";
         },
         [](const std::string& path) {
             EXPECT_TRUE(IsFolder(path));
             EXPECT_TRUE(std::filesystem::exists(path + "/inside"));
         }},
        {"over the size limit", [&](const std::string& path) { std::ofstream(path) << big; },
         [&](const std::string& path) {
             std::ifstream in(path);
             std::string content((std::istreambuf_iterator<char>(in)), {});
             EXPECT_TRUE(content == big);  // not printed: 2 MiB
         }},
    };
    // For a rule file and for the omit list, the read lists the file in unreadFiles, SaveSettings
    // returns its path as kept, and the block words are still written.
    for (const char* name : {"ZELMOXF1.CFG", "ZELMOCP1.CFG"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ", " + c.what);
            std::string path = dir_.File(name);
            c.plant(path);
            OptionValues values = ReadOptionValues();
            EXPECT_EQ(values.unreadFiles, std::set<std::string>{name});
            EXPECT_TRUE(values.townRules.empty());
            EXPECT_TRUE(values.omitPatterns.empty());
            values.blockWords = {J("丁目")};
            EXPECT_EQ(SaveSettings(values), std::vector<std::string>{path});
            c.check(path);
            EXPECT_EQ(dir_.Read("ZELMOXF2.CFG"), J("丁目\r\n"));  // the rest is saved
            // remove_all, because the folder case holds a file; each case starts with none of
            // these files present.
            for (const char* file : {"ZELMOCP1.CFG", "ZELMOXF1.CFG", "ZELMOXF2.CFG"})
                std::filesystem::remove_all(dir_.File(file));
        }
    }
}

// Refused when the window read it or when it saves: either way the file is kept.
TEST_F(SettingsTest, ARuleFileRefusedAtEitherEndIsKept) {
    // ZELMOXF0.CFG was unreadable when the values were read, so it is kept though it reads fine
    // now; ZEDOROR3.CFG is refused at save time; both are returned in that order, and the other
    // files are still written.
    OptionValues values = SampleValues("/m");
    values.unreadFiles = {"ZELMOXF0.CFG"};
    dir_.Write("ZELMOXF0.CFG", "mended meanwhile\r\n");
    ASSERT_EQ(mkfifo(dir_.File("ZEDOROR3.CFG").c_str(), 0600), 0);
    EXPECT_EQ(SaveSettings(values),
              (std::vector<std::string>{dir_.File("ZELMOXF0.CFG"), dir_.File("ZEDOROR3.CFG")}));
    EXPECT_EQ(dir_.Read("ZELMOXF0.CFG"), "mended meanwhile\r\n");
    EXPECT_EQ(dir_.Read("ZELMOXF1.CFG"), J("ケ\tヶ\r\n"));
}

// Steps run in a fixed order and stop at the first failed write: ZELMO.INI and ZELMOCP1.CFG are
// written before ZELMOXF0.CFG throws, and ZELMOXF1.CFG and ZELMOXF2.CFG are not touched.
TEST_F(SettingsTest, AFailedWriteNamesTheFileAndStopsTheSteps) {
    dir_.Write("ZELMOXF0.CFG", "old city\r\n");
    dir_.Write("ZELMOXF1.CFG", "old town\r\n");
    chmod(dir_.File("ZELMOXF0.CFG").c_str(), 0444);
    try {
        SaveSettings(SampleValues("/m"));
        ADD_FAILURE() << "no error for a read-only file";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("ZELMOXF0.CFG"), std::string::npos);
    }
    EXPECT_EQ(Ini("Folder", "Macro"), "/m");  // before: written
    EXPECT_EQ(dir_.Read("ZELMOCP1.CFG"), J("以下に掲載がない場合\r\n*（その他）\r\n"));
    EXPECT_EQ(dir_.Read("ZELMOXF0.CFG"), "old city\r\n");  // the failed file
    EXPECT_EQ(dir_.Read("ZELMOXF1.CFG"), "old town\r\n");  // after: untouched
    EXPECT_FALSE(std::filesystem::exists(dir_.File("ZELMOXF2.CFG")));
}

// The INI is the first write, so a read-only folder fails there, before the layout callback is
// reached, and the INI keeps its old content.
TEST_F(SettingsTest, AReadOnlyFolderFailsAtTheFirstWrite) {
    dir_.Write("ZELMO.INI", "[Copy]\r\nYHiphon=0\r\n");
    chmod(dir_.Path().c_str(), 0500);
    bool shown = false;
    try {
        SaveSettings(SampleValues("/m"), [&](const std::string&) { shown = true; });
        ADD_FAILURE() << "no error for a read-only folder";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("ZELMO.INI"), std::string::npos);
    }
    EXPECT_FALSE(shown);
    EXPECT_EQ(Ini("Copy", "YHiphon"), "0");
}

// Text that would not read back as given throws at its own step: a block word holding CR LF leaves
// ZELMOXF2.CFG uncreated, while the INI written earlier stays.
TEST_F(SettingsTest, RefusesWhatCannotBeReadBack) {
    OptionValues values = SampleValues("/m");
    values.blockWords = {J("丁目\r\n番地")};  // would read back as two words
    EXPECT_THROW(SaveSettings(values), SettingsError);
    EXPECT_FALSE(std::filesystem::exists(dir_.File("ZELMOXF2.CFG")));

    EXPECT_EQ(Ini("Folder", "Macro"), "/m");  // written before the failing step

    values = SampleValues("/home/u/\xF0\x9F\x98\x80");  // CP932 has no emoji
    EXPECT_THROW(SaveSettings(values), SettingsError);
    // The failed INI step leaves the macro folder from the previous save.
    EXPECT_EQ(Ini("Folder", "Macro"), "/m");
}

// Damaged files still load: the binary text cycles through every byte value, as 97 is odd and so
// coprime to 256; a 1 << 20 = 1,048,576-byte field is kept whole; ZELMOXF0.CFG splits at CR LF and
// LF into three rules; each line of ZEDOROR3.CFG gives one notation.
TEST_F(SettingsTest, BadSettingsFilesReadAsTheNearestSensibleLists) {
    std::string binary;
    for (int i = 0; i < 100000; ++i) binary += static_cast<char>((i * 97 + 13) % 256);
    std::string longLine(1 << 20, 'x');
    dir_.Write("ZELMOXF0.CFG", longLine + "\tshort\r\n" + std::string("\x81\r\n\xFF\xFE\n", 6));
    dir_.Write("ZELMOXF1.CFG", binary);
    dir_.Write("ZELMOXF2.CFG", std::string("\x82\r\n") + binary);
    dir_.Write("ZEDOROR3.CFG", binary + "\r\n#\t#\t#\t#\t#####\r\n\t\t\t\t\r\n\r\n");
    dir_.Write("ZELMOCP1.CFG", std::string("a\0b\r\nc", 6));
    dir_.Write("ZELMO.INI", binary + "\r\n[Copy]\r\nYHiphon=1\r\n");
    MainSettings settings = LoadSettings(dir_.Path());
    EXPECT_TRUE(settings.yHiphon);
    ASSERT_EQ(settings.rules.cityRewriteRules.size(), 3u);
    EXPECT_EQ(settings.rules.cityRewriteRules[0].after, "short");
    EXPECT_EQ(settings.rules.omitList, Lines{"a"});  // nothing after a NUL
    EXPECT_EQ(settings.rules.repeatNotations.size(),
              text::LoadLines(dir_.File("ZEDOROR3.CFG")).size());
    OptionValues values = ReadOptionValues();
    EXPECT_EQ(values.cityRules.size(), 3u);
    // The binary INI has no [Folder] section, so the default macro folder is read.
    EXPECT_EQ(values.macroFolder, dir_.Path() + "/Macro");
}

}  // namespace
}  // namespace zelmora::settings
