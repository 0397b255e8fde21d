#pragma once
// What both builders share: the city and prefecture runs, the postal keys, and the
// progress text. Private to the builders.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/dictionary_writer.h"
#include "dictionary/records.h"
#include "platform/progress.h"

namespace zelmora::dictionary {

class IndexRuns {
  public:
    IndexRuns(const std::string& cityPath, const std::string& prefecturePath);

    // Starts a new city run when prefecture or city (fields of 8 and 22 bytes) differ from
    // the previous entry's, and a new prefecture run when the prefecture differs. True when
    // a new city run began: the caller then fills Run(), which it may change while the run
    // lasts.
    // Inline: nearly every entry stays in the run of the one before.
    bool Enter(const char* prefecture, const char* city) {
        if (!first_ && std::memcmp(prefecture, previousPrefecture_, 8) == 0 &&
            std::memcmp(city, previousCity_, 22) == 0)
            return false;
        StartCity(prefecture, city);
        return true;
    }
    CityIndexEntry& Run() { return current_; }
    // code: the 8 bytes of a code field ("100-0001").
    void AddKey(const char* code, int32_t recordNumber) {
        keys_.push_back(MakePostalKey(code, recordNumber));
    }
    // Writes the pending run and closes both index files.
    void Close();

    std::vector<PostalKey>& Keys() { return keys_; }
    int32_t CityEntries() const { return cities_; }
    int32_t PrefectureEntries() const { return prefectures_; }

  private:
    // Room for every entry of KEN_ALL.CSV (about 125,000) without growing.
    static constexpr size_t kExpectedKeys = 1 << 17;

    // A new city run, and a new prefecture run when the prefecture changed too.
    void StartCity(const char* prefecture, const char* city);
    void WritePendingCity();

    EntryFile cityFile_;
    EntryFile prefectureFile_;
    CityIndexEntry current_{};
    bool pending_ = false;
    char previousPrefecture_[8] = {};
    char previousCity_[22] = {};
    bool first_ = true;
    int32_t cities_ = 0;
    int32_t prefectures_ = 0;
    std::vector<PostalKey> keys_;
};

// "データ変換中 ( 件数 = N ）"
std::string ConversionProgressText(int32_t written);

}  // namespace zelmora::dictionary
