/*
 * Rebuilds PostalEntry values from the mapped record files. A general entry spans ChunkCount
 * consecutive records, each repeating the code and count. GeneralChunkCount checks that run, and
 * ReadGeneralEntry takes the fixed fields from the first record and joins the trimmed town and
 * reading pieces of every record. A business entry is one record copied field by field.
 */
#include "dictionary/entry_reader.h"

#include <cstring>

#include "dictionary/records.h"
#include "text/encoding.h"

namespace zelmora::dictionary {

namespace {

// strnlen stops at a NUL inside the field, then spaces go from both ends: "  ABC   " appends
// "ABC".
void AppendTrimmed(SjisString& out, const char* field, size_t width) {
    const char* end = field + strnlen(field, width);
    while (end > field && end[-1] == ' ') --end;
    const char* begin = field;
    while (begin < end && *begin == ' ') ++begin;
    out.append(begin, end);
}

[[noreturn]] void Damaged(const MappedFile& records) {
    throw LookupError(text::J("辞書ファイルが壊れています（レコード数が合いません）: ") +
                      text::Utf8ToSjis(records.Path(), text::Unmappable::Substitute));
}

}  // namespace

int32_t GeneralChunkCount(const MappedFile& records, size_t number) {
    using R = GeneralRecord;
    const char* first = records.Entry(number, R::kSize);
    if (!first) return 0;
    int32_t count = GetInt32(first + R::kChunkCount);
    // Every record of an entry repeats its code and count; a count that runs past them
    // would join the following entries (or the rest of the file) into one town.
    if (count < 1 || static_cast<size_t>(count) > records.EntryCount(R::kSize) - number + 1)
        Damaged(records);
    // k starts at 1 because the first record is the one compared against.
    for (int32_t k = 1; k < count; ++k) {
        const char* r = records.Entry(number + static_cast<size_t>(k), R::kSize);
        if (std::memcmp(r + R::kCode, first + R::kCode, 8) != 0 ||
            GetInt32(r + R::kChunkCount) != count)
            Damaged(records);
    }
    return count;
}

int32_t ReadGeneralEntry(const MappedFile& records, int32_t number, PostalEntry& entry) {
    const char* first = records.Entry(number, GeneralRecord::kSize);
    if (!first) return 0;
    entry.kind = 1;
    entry.code.assign(first + GeneralRecord::kCode, 8);
    entry.prefecture.assign(first + GeneralRecord::kPrefecture, 8);
    entry.city.assign(first + GeneralRecord::kCity, 22);
    entry.cityReading.assign(first + GeneralRecord::kCityReading, 40);
    // The entry may be reused across calls and kinds, so the fields this kind does not set are
    // emptied.
    entry.town.clear(), entry.townReading.clear();
    entry.townBlock.clear(), entry.businessName.clear(), entry.businessReading.clear();
    // If the count is damaged this throws, and entry keeps the fixed fields already assigned.
    int32_t count = GeneralChunkCount(records, static_cast<size_t>(number));
    for (int32_t k = 0; k < count; ++k) {
        // GeneralChunkCount has already checked that these count records exist.
        const char* bytes = records.Entry(static_cast<size_t>(number + k), GeneralRecord::kSize);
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
    // Unlike the general town text, these fields are copied at full width, padding included.
    entry.townBlock.assign(bytes + BusinessRecord::kTownBlock, 100);
    entry.businessName.assign(bytes + BusinessRecord::kName, 150);
    entry.businessReading.assign(bytes + BusinessRecord::kNameReading, 120);
    entry.town.clear(), entry.cityReading.clear(), entry.townReading.clear();
    return true;
}

}  // namespace zelmora::dictionary
