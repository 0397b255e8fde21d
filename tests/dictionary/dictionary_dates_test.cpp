// The dictionary-date texts of the date window and the about box.

#include "dictionary/dictionary_dates.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace zelmora::dictionary {
namespace {

using test::TempDir;

TEST(DictionaryDates, AFolderInThePlaceOfTheDictionaryIsNoDictionary) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("Address.DAT").c_str(), 0700), 0);
    EXPECT_EQ(DictionaryDateLabel("一般用辞書 ", dir.File("Address.DAT")),
              "一般用辞書 \n    (辞書なし)");
}

}  // namespace
}  // namespace zelmora::dictionary
