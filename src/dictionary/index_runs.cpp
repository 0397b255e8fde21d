/*
 * Writes the city and prefecture index files as entries arrive in order. A city run stays in
 * current_ until the next run starts or Close runs, so the caller can fill it after Enter returns.
 * A prefecture entry is written as soon as its first city run begins.
 */
#include "dictionary/index_runs.h"

#include "text/encoding.h"

namespace zelmora::dictionary {

IndexRuns::IndexRuns(const std::string& cityPath, const std::string& prefecturePath)
    : cityFile_(cityPath), prefectureFile_(prefecturePath) {
    keys_.reserve(kExpectedKeys);
}

void IndexRuns::StartCity(const char* prefecture, const char* city) {
    // Computed before previousPrefecture_ is overwritten below.
    bool newPrefecture = first_ || std::memcmp(prefecture, previousPrefecture_, 8) != 0;
    // The previous run is written out before current_ is handed back for the new one.
    WritePendingCity();
    pending_ = true;
    ++cities_;
    if (newPrefecture) {
        PrefectureIndexEntry entry;
        std::memcpy(entry.prefecture, prefecture, 8);
        // cities_ has already been incremented, so this is the new run's 1-based number: the third
        // city gives 3.
        entry.cityIndexNumber = cities_;
        char bytes[PrefectureIndexEntry::kSize];
        entry.Encode(bytes);
        prefectureFile_.Append(bytes, sizeof bytes);
        ++prefectures_;
    }
    std::memcpy(previousPrefecture_, prefecture, 8);
    std::memcpy(previousCity_, city, 22);
    first_ = false;
}

void IndexRuns::WritePendingCity() {
    if (!pending_) return;
    char bytes[CityIndexEntry::kSize];
    current_.Encode(bytes);
    cityFile_.Append(bytes, sizeof bytes);
    pending_ = false;
}

void IndexRuns::Close() {
    // Without this, the last city run would never be written.
    WritePendingCity();
    cityFile_.CloseForReplacement();
    prefectureFile_.CloseForReplacement();
}

std::string ConversionProgressText(int32_t written) {
    return text::J("データ変換中 ( 件数 = ") + std::to_string(written) + text::J(" ）");
}

}  // namespace zelmora::dictionary
