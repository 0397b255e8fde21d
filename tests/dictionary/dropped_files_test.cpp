// Files dropped on the window: which of them are the published files, on the tool bar and
// on the two path panels of the data-make window.

#include "dictionary/dropped_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmora::dictionary {
namespace {

TEST(ClassifyDroppedFiles, TheLastMatchOfEachNameWinsInAnyLetterCase) {
    struct Case {
        std::vector<std::string> paths;
        const char* general;
        const char* business;
    };
    const Case cases[] = {
        {{"/d/ken_all.csv", "/d/JIGYOSYO.CSV"}, "/d/ken_all.csv", "/d/JIGYOSYO.CSV"},
        {{"/a/KEN_ALL.CSV", "/b/Ken_All.Csv"}, "/b/Ken_All.Csv", ""},
        {{"/d/notes.txt"}, "", ""},
        {{"KEN_ALL.CSV", "EN_ALL.CSV"}, "KEN_ALL.CSV", ""},
        {{"/d/KEN_ALL.CSV", "/d/ken_all.zip", "/d/JIGYOSYO.ZIP"},
         "/d/ken_all.zip",
         "/d/JIGYOSYO.ZIP"},
        {{"/d/ken_all.zip.part"}, "", ""},
        {{}, "", ""},
    };
    for (const auto& c : cases) {
        DroppedDictionaryFiles files = ClassifyDroppedFiles(c.paths);
        EXPECT_EQ(files.general, c.general);
        EXPECT_EQ(files.business, c.business);
    }
}

TEST(CheckPanelDrop, EachPanelTakesOneFileNamedAsItsPublishedFile) {
    struct Case {
        DictionaryPanel panel;
        std::vector<std::string> paths;
        bool accepted;
        const char* message;
    };
    const char* oneFile = "ファイルを１つだけ指定してください";
    const char* notGeneral = "KEN_ALL.CSV でなくてはいけません";
    const char* notBusiness = "JIGYOSYO.CSV でなくてはいけません";
    const Case cases[] = {
        {DictionaryPanel::General, {"/data/ken_all.csv"}, true, ""},
        {DictionaryPanel::General, {"/data/KEN_ALL.CSV"}, true, ""},
        {DictionaryPanel::General, {"/home/u/ダウンロード/Ken_All.zip"}, true, ""},
        {DictionaryPanel::General, {"/data/KEN_ALL.CSV.bak"}, false, notGeneral},
        {DictionaryPanel::General, {"/data/XKEN_ALL.CSV"}, false, notGeneral},
        {DictionaryPanel::General, {"/KEN_ALL.CSV/notes.txt"}, false, notGeneral},
        {DictionaryPanel::General, {"/data/JIGYOSYO.CSV"}, false, notGeneral},
        {DictionaryPanel::General, {"/a/KEN_ALL.CSV", "/b/KEN_ALL.CSV"}, false, oneFile},
        {DictionaryPanel::Business, {"/data/jigyosyo.csv"}, true, ""},
        {DictionaryPanel::Business, {"/data/JIGYOSYO.ZIP"}, true, ""},
        {DictionaryPanel::Business, {"/data/KEN_ALL.CSV"}, false, notBusiness},
        {DictionaryPanel::Business, {"/data/XJIGYOSYO.CSV"}, false, notBusiness},
        {DictionaryPanel::Business, {"/a/JIGYOSYO.CSV", "/a/ken_all.zip"}, false, oneFile},
    };
    for (const auto& c : cases) {
        PanelDrop drop = CheckPanelDrop(c.panel, c.paths);
        EXPECT_EQ(drop.accepted, c.accepted) << c.paths[0];
        EXPECT_EQ(drop.path, c.accepted ? c.paths[0] : "") << c.paths[0];
        EXPECT_EQ(drop.message, c.message) << c.paths[0];
    }
}

}  // namespace
}  // namespace zelmora::dictionary
