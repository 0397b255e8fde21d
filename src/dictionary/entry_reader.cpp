#include "dictionary/entry_reader.h"

#include <cstring>

#include "dictionary/records.h"

namespace zelmora::dictionary {

namespace {

void AppendTrimmed(SjisString& out, const char* field, size_t width) {
    const char* end = field + strnlen(field, width);
    while (end > field && end[-1] == ' ') --end;
    const char* begin = field;
    while (begin < end && *begin == ' ') ++begin;
    out.append(begin, end);
}

}  // namespace

int32_t ReadGeneralEntry(const MappedFile& records, int32_t number, PostalEntry& entry) {
    const char* first = records.Entry(number, GeneralRecord::kSize);
    if (!first) return 0;
    entry.kind = 1;
    entry.code.assign(first + GeneralRecord::kCode, 8);
    entry.prefecture.assign(first + GeneralRecord::kPrefecture, 8);
    entry.city.assign(first + GeneralRecord::kCity, 22);
    entry.cityReading.assign(first + GeneralRecord::kCityReading, 40);
    entry.town.clear(), entry.townReading.clear();
    entry.townBlock.clear(), entry.businessName.clear(), entry.businessReading.clear();
    int32_t count = GetInt32(first + GeneralRecord::kChunkCount);
    if (count < 1) count = 1;
    for (int32_t k = 0; k < count; ++k) {
        const char* bytes = records.Entry(number + k, GeneralRecord::kSize);
        if (!bytes) break;
        AppendTrimmed(entry.town, bytes + GeneralRecord::kTownChunk, 20);
        AppendTrimmed(entry.townReading, bytes + GeneralRecord::kReadingChunk, 30);
    }
    return count;
}

bool ReadBusinessEntry(const MappedFile& records, int32_t number, PostalEntry& entry) {
    const char* bytes = records.Entry(number, BusinessRecord::kSize);
    if (!bytes) return false;
    entry.kind = 2;
    entry.code.assign(bytes + BusinessRecord::kCode, 8);
    entry.prefecture.assign(bytes + BusinessRecord::kPrefecture, 8);
    entry.city.assign(bytes + BusinessRecord::kCity, 22);
    entry.townBlock.assign(bytes + BusinessRecord::kTownBlock, 100);
    entry.businessName.assign(bytes + BusinessRecord::kName, 150);
    entry.businessReading.assign(bytes + BusinessRecord::kNameReading, 120);
    entry.town.clear(), entry.cityReading.clear(), entry.townReading.clear();
    return true;
}

}  // namespace zelmora::dictionary
