#pragma once
// The fixed-size entries of the eight dictionary files, one small codec per entry type.
// Text fields are CP932, left-aligned and space padded; integers are 32-bit little-endian.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "text/sjis_string.h"

namespace zelmora::dictionary {

// Little-endian 32-bit integers and space-padded text fields.
int32_t GetInt32(const char* at);
inline void PutInt32(char* at, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Copies value into a field of width bytes, padded with spaces; a longer value is cut at
// the last whole character that fits.
void PutText(char* at, size_t width, std::string_view value);
// The field without trailing spaces, stopping at a NUL byte.
SjisString GetText(const char* at, size_t width);
// The whole of text occurs byte for byte within the first n bytes of a fixed-width field
// (read up to n bytes or a NUL). No character alignment, no normalisation.
bool FieldContains(std::string_view text, const char* field, size_t n);

// 7 digits "1000001" -> "100-0001" (first three, "-", characters 4 to 7) into the 8 bytes
// at field; sevenDigits must hold seven characters.
inline void PutPostalCode(char* field, std::string_view sevenDigits) {
    std::memcpy(field, sevenDigits.data(), 3);
    field[3] = '-';
    std::memcpy(field + 4, sevenDigits.data() + 3, 4);
}

// The encoders are inline, since the builders call them once per entry; they and the
// decoders (records.cpp) copy field by field in file order and are the only place with
// offsets.
namespace detail {
struct FieldWriter {
    char* p;
    template <size_t N>
    void Text(const char (&field)[N]) {
        std::memcpy(p, field, N);
        p += N;
    }
    void Int(int32_t v) {
        PutInt32(p, v);
        p += 4;
    }
};
}  // namespace detail

struct GeneralRecord {
    static constexpr size_t kSize = 132;
    // Offsets for readers that take single fields straight from the mapped file.
    enum Offset : size_t {
        kCode = 0,
        kPrefecture = 8,
        kCity = 16,
        kTownChunk = 38,
        kCityReading = 58,
        kReadingChunk = 98,
        kChunkCount = 128
    };
    char code[8];
    char prefecture[8];
    char city[22];
    char townChunk[20];
    char cityReading[40];
    char readingChunk[30];
    int32_t chunkCount;

    static GeneralRecord Decode(const char* bytes);
    void Encode(char* bytes) const;
};

struct BusinessRecord {
    static constexpr size_t kSize = 408;
    enum Offset : size_t {
        kCode = 0,
        kPrefecture = 8,
        kCity = 16,
        kTownBlock = 38,
        kName = 138,
        kNameReading = 288
    };
    char code[8];
    char prefecture[8];
    char city[22];
    char townBlock[100];
    char name[150];
    char nameReading[120];

    static BusinessRecord Decode(const char* bytes);
    void Encode(char* bytes) const;
};

struct PostalIndexEntry {
    static constexpr size_t kSize = 12;
    enum Offset : size_t { kCode = 0, kRecordNumber = 8 };
    char code[8];
    int32_t recordNumber;

    static PostalIndexEntry Decode(const char* bytes);
    void Encode(char* bytes) const;
};

struct CityIndexEntry {
    static constexpr size_t kSize = 90;
    char prefecture[8];
    char city[22];
    char cityReading[40];
    char catchAllCode[8];       // 以下に掲載がない場合 entry of the run, else spaces
    char banchiFollowsCode[8];  // の次に番地がくる場合 entry of the run, else spaces
    int32_t recordNumber;

    static CityIndexEntry Decode(const char* bytes);
    void Encode(char* bytes) const;
};

struct PrefectureIndexEntry {
    static constexpr size_t kSize = 12;
    char prefecture[8];
    int32_t cityIndexNumber;

    static PrefectureIndexEntry Decode(const char* bytes);
    void Encode(char* bytes) const;
};

// The offsets and sizes above must follow the fields as declared: a field widened or moved
// in one place and not in the other fails to compile here. CityIndexEntry has a padded
// struct layout (its integer is at 86 in the file), so only its field widths are summed.
static_assert(offsetof(GeneralRecord, prefecture) == GeneralRecord::kPrefecture);
static_assert(offsetof(GeneralRecord, city) == GeneralRecord::kCity);
static_assert(offsetof(GeneralRecord, townChunk) == GeneralRecord::kTownChunk);
static_assert(offsetof(GeneralRecord, cityReading) == GeneralRecord::kCityReading);
static_assert(offsetof(GeneralRecord, readingChunk) == GeneralRecord::kReadingChunk);
static_assert(offsetof(GeneralRecord, chunkCount) == GeneralRecord::kChunkCount);
static_assert(sizeof(GeneralRecord) == GeneralRecord::kSize);
static_assert(offsetof(BusinessRecord, prefecture) == BusinessRecord::kPrefecture);
static_assert(offsetof(BusinessRecord, city) == BusinessRecord::kCity);
static_assert(offsetof(BusinessRecord, townBlock) == BusinessRecord::kTownBlock);
static_assert(offsetof(BusinessRecord, name) == BusinessRecord::kName);
static_assert(offsetof(BusinessRecord, nameReading) == BusinessRecord::kNameReading);
static_assert(sizeof(BusinessRecord) == BusinessRecord::kSize);
static_assert(offsetof(PostalIndexEntry, recordNumber) == PostalIndexEntry::kRecordNumber);
static_assert(sizeof(PostalIndexEntry) == PostalIndexEntry::kSize);
static_assert(sizeof(CityIndexEntry::prefecture) + sizeof(CityIndexEntry::city) +
                  sizeof(CityIndexEntry::cityReading) + sizeof(CityIndexEntry::catchAllCode) +
                  sizeof(CityIndexEntry::banchiFollowsCode) +
                  sizeof(CityIndexEntry::recordNumber) ==
              CityIndexEntry::kSize);
static_assert(sizeof(PrefectureIndexEntry) == PrefectureIndexEntry::kSize);

// One whole entry as readers hand it on: a general entry's town texts joined from its
// chunks, a business entry's fields as stored.
struct PostalEntry {
    int kind = 0;                       // 1 General, 2 Business
    int32_t recordNumber = 0;           // 0 = no further entry
    SjisString code, prefecture, city;  // fixed fields as stored (trailing blanks kept)
    // General only
    SjisString town, cityReading, townReading;  // town texts joined from the chunks
    // Business only
    SjisString townBlock, businessName, businessReading;
};

inline void GeneralRecord::Encode(char* bytes) const {
    detail::FieldWriter out{bytes};
    out.Text(code), out.Text(prefecture), out.Text(city), out.Text(townChunk);
    out.Text(cityReading), out.Text(readingChunk), out.Int(chunkCount);
}

inline void BusinessRecord::Encode(char* bytes) const {
    detail::FieldWriter out{bytes};
    out.Text(code), out.Text(prefecture), out.Text(city), out.Text(townBlock);
    out.Text(name), out.Text(nameReading);
}

inline void PostalIndexEntry::Encode(char* bytes) const {
    detail::FieldWriter out{bytes};
    out.Text(code), out.Int(recordNumber);
}

inline void CityIndexEntry::Encode(char* bytes) const {
    detail::FieldWriter out{bytes};
    out.Text(prefecture), out.Text(city), out.Text(cityReading);
    out.Text(catchAllCode), out.Text(banchiFollowsCode), out.Int(recordNumber);
}

inline void PrefectureIndexEntry::Encode(char* bytes) const {
    detail::FieldWriter out{bytes};
    out.Text(prefecture), out.Int(cityIndexNumber);
}

}  // namespace zelmora::dictionary
