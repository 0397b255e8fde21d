// Listing, naming, reading and writing the macro files of the macro folder.

#include "linemacro/macro_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace zelmora::linemacro {
namespace {

using test::Sjis;
using test::TempDir;

// Converts each list entry from CP932 to UTF-8 so that the expected lists can be written as plain
// literals.
std::vector<std::string> Entries(const std::vector<MacroFile>& files) {
    std::vector<std::string> entries;
    for (const auto& f : files) entries.push_back(text::SjisToUtf8(MacroListEntry(f)));
    return entries;
}

// The expected list shows that only entries ending in ".lmc", in any letter case, are listed, with
// the name upper-cased and sorted. The description is the first line, cut at CR LF, at LF or at a
// lone CR. An empty file gives an empty description, and a link to a macro shows its target's
// first line.
TEST(ListMacroFiles, ListsLmcFilesOfAnyCaseSortedWithTheirFirstLines) {
    TempDir dir;
    dir.Write("b.lmc", Sjis("// 二番目\r\nBEGIN END.\r\n"));
    dir.Write("A.LMC", Sjis("// 一番目\r\nBEGIN END.\r\n"));
    dir.Write("c.Lmc", "lf only\nsecond\n");
    dir.Write("empty.lmc", "");
    dir.Write("cr.lmc", "cr only\rsecond");
    dir.Write("notes.txt", "not a macro\r\n");
    dir.Write("x.lmcx", "not a macro either\r\n");
    dir.Write(".hidden.lmc", "hidden\r\n");
    dir.Write(".LMC", "only an extension\r\n");
    // A directory whose name ends in .lmc is missing from the expected list, as are the dangling
    // link, the dot-file and the bare ".LMC".
    ASSERT_EQ(mkdir(dir.File("folder.lmc").c_str(), 0755), 0);
    ASSERT_EQ(symlink("missing.lmc", dir.File("dangling.lmc").c_str()), 0);
    ASSERT_EQ(symlink("A.LMC", dir.File("link.lmc").c_str()), 0);

    EXPECT_EQ(
        Entries(ListMacroFiles(dir.Path())),
        (std::vector<std::string>{"A.LMC : // 一番目", "B.LMC : // 二番目", "C.LMC : lf only",
                                  "CR.LMC : cr only", "EMPTY.LMC : ", "LINK.LMC : // 一番目"}));
}

// The default order sorts case-insensitively ("A.LMC" before "b.lmc") but fileName keeps the
// folder's own spelling. AsFound gives no set order, so the names are sorted before they are
// compared.
TEST(ListMacroFiles, KeepsTheNamesAsTheyAreInTheFolder) {
    TempDir dir;
    dir.Write("b.lmc", "x\r\n");
    dir.Write("A.LMC", "y\r\n");
    auto sorted = ListMacroFiles(dir.Path());
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_EQ(sorted[0].fileName, "A.LMC");
    EXPECT_EQ(sorted[1].fileName, "b.lmc");
    EXPECT_EQ(sorted[1].description, "x");

    auto found = ListMacroFiles(dir.Path(), MacroOrder::AsFound);
    std::vector<std::string> names;
    for (const auto& f : found) names.push_back(f.fileName);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A.LMC", "b.lmc"}));
}

TEST(ListMacroFiles, AFileThatCannotBeReadHasAnEmptyDescription) {
    TempDir dir;
    // A regular file whose first read fails, even for root.
    ASSERT_EQ(symlink("/proc/self/mem", dir.File("bad.lmc").c_str()), 0);
    // The unreadable file is still listed; only its description is left empty.
    dir.Write("good.lmc", "fine\r\n");
    EXPECT_EQ(Entries(ListMacroFiles(dir.Path())),
              (std::vector<std::string>{"BAD.LMC : ", "GOOD.LMC : fine"}));
}

// A missing path and a path that names a regular file both list nothing.
TEST(ListMacroFiles, AMissingFolderListsNothing) {
    TempDir dir;
    EXPECT_TRUE(ListMacroFiles(dir.File("missing")).empty());
    dir.Write("plain", "");
    EXPECT_TRUE(ListMacroFiles(dir.File("plain")).empty());
}

// A 10000-byte first line comes back whole, so the reader has no fixed line buffer that cuts it.
TEST(ListMacroFiles, ALongFirstLineIsTakenWhole) {
    TempDir dir;
    std::string first(10000, 'x');
    dir.Write("long.lmc", first + "\r\nsecond\r\n");
    auto files = ListMacroFiles(dir.Path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].description, first);
}

// Kanji and half-width katakana stay as they are while "abc" and "lmc" are upper-cased. A CP932
// trail byte can lie in the ASCII letter range, which is what the name of the test is about.
TEST(MacroListEntry, UpperCasesOnlyAsciiLettersOfTheNameAndKeepsCp932) {
    MacroFile file{"住所ｶﾅabc.lmc", Sjis("説明")};
    EXPECT_EQ(MacroListEntry(file), Sjis("住所ｶﾅABC.LMC : 説明"));
}

// The cases show the extension test is case-sensitive: only ".LMC" counts as the macro extension,
// and a trailing "." counts as a foreign one. WithMacroExtension replaces just the last extension,
// so "a.b.Lmc" becomes "a.b.LMC".
TEST(MacroNames, ExtensionQuestionAndTheNameWritten) {
    struct Case {
        const char* name;
        bool foreign;
        const char* written;
    };
    const Case cases[] = {
        {"test", false, "test.LMC"},         {"test.LMC", false, "test.LMC"},
        {"test.lmc", true, "test.LMC"},      {"test.txt", true, "test.LMC"},
        {"a.b.Lmc", true, "a.b.LMC"},        {"test.", true, "test.LMC"},
        {"住所変換", false, "住所変換.LMC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasForeignExtension(c.name), c.foreign) << c.name;
        EXPECT_EQ(WithMacroExtension(c.name), c.written) << c.name;
    }
}

// A plain name is non-empty, is not "." or "..", has no "/" and no NUL byte, while spaces are
// allowed. The NUL case is built with an explicit length because a literal would end at the NUL.
TEST(MacroNames, OnlyPlainNamesMayBeWritten) {
    const std::pair<std::string, bool> cases[] = {
        {"test", true},      {"a b.LMC", true}, {"", false},
        {".", false},        {"..", false},     {"../up", false},
        {"sub/test", false}, {"/abs", false},   {std::string("a\0b", 3), false},
    };
    for (const auto& [name, plain] : cases) EXPECT_EQ(IsPlainMacroName(name), plain) << name;
}

// Each line is written with CR LF after it, the empty line included, and reading the file back
// gives the same vector. A second write truncates the file rather than appending to it.
TEST(MacroFileText, WrittenAsCrLfLinesAndReadBack) {
    TempDir dir;
    std::vector<std::string> lines = {Sjis("// 説明"), "", "BEGIN", "END."};
    ASSERT_EQ(WriteMacroFile(dir.File("T.LMC"), lines), 0);
    EXPECT_EQ(dir.Read("T.LMC"), Sjis("// 説明\r\n\r\nBEGIN\r\nEND.\r\n"));
    EXPECT_EQ(ReadMacroLines(dir.File("T.LMC")), lines);
    // An existing macro is replaced whole.
    ASSERT_EQ(WriteMacroFile(dir.File("T.LMC"), {"x"}), 0);
    EXPECT_EQ(dir.Read("T.LMC"), "x\r\n");
}

// WriteMacroFile returns an errno value, 0 on success. Reading a missing file or a directory gives
// an empty vector rather than an error.
TEST(MacroFileText, FailuresAreReportedAndReadFailuresGiveNoLines) {
    TempDir dir;
    EXPECT_EQ(WriteMacroFile(dir.File("missing/T.LMC"), {"x"}), ENOENT);
    EXPECT_TRUE(ReadMacroLines(dir.File("missing.LMC")).empty());
    ASSERT_EQ(mkdir(dir.File("folder.LMC").c_str(), 0755), 0);
    EXPECT_TRUE(ReadMacroLines(dir.File("folder.LMC")).empty());
}

}  // namespace
}  // namespace zelmora::linemacro
