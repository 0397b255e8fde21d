/*
 * Reads and writes the primitive fields of the dictionary files. Each fixed-size entry type is
 * decoded by copying its fields one after another in file order, with a cursor that moves past
 * each field.
 */
#include "dictionary/records.h"

#include <cstring>

#include "text/sjis.h"

namespace zelmora::dictionary {

int32_t GetInt32(const char* at) {
    // The value is built byte by byte from unsigned bytes, so it is little-endian on any host;
    // bytes FF FF FF FF give -1.
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                uint32_t(b[3]) << 24);
}

void PutText(char* at, size_t width, std::string_view value) {
    // Example: width 8 and a 6-byte value copy 6 bytes followed by 2 spaces.
    size_t n = value.size() <= width ? value.size() : text::FitWholeChars(value, width);
    if (n > 0) std::memcpy(at, value.data(), n);  // an empty view may have no data
    std::memset(at + n, ' ', width - n);
}

SjisString GetText(const char* at, size_t width) {
    // A field filled to its full width without a NUL gives width bytes.
    size_t n = strnlen(at, width);
    while (n > 0 && at[n - 1] == ' ') --n;
    return SjisString(at, n);
}

bool FieldContains(std::string_view text, const char* field, size_t n) {
    // An empty text is found in any field.
    std::string_view haystack(field, strnlen(field, n));
    return haystack.find(text) != std::string_view::npos;
}

// Field-by-field copies in file order, as the encoders in records.h write them.
namespace {
struct Reader {
    const char* p;
    template <size_t N>
    void Text(char (&field)[N]) {
        // Copies the field's declared width and adds no terminator, so decoded text fields are not
        // NUL-terminated.
        std::memcpy(field, p, N);
        p += N;
    }
    void Int(int32_t& v) {
        v = GetInt32(p);
        p += 4;
    }
};
}  // namespace

GeneralRecord GeneralRecord::Decode(const char* bytes) {
    GeneralRecord r;
    Reader in{bytes};
    in.Text(r.code), in.Text(r.prefecture), in.Text(r.city), in.Text(r.townChunk);
    in.Text(r.cityReading), in.Text(r.readingChunk), in.Int(r.chunkCount);
    return r;
}

BusinessRecord BusinessRecord::Decode(const char* bytes) {
    BusinessRecord r;
    Reader in{bytes};
    in.Text(r.code), in.Text(r.prefecture), in.Text(r.city), in.Text(r.townBlock);
    in.Text(r.name), in.Text(r.nameReading);
    return r;
}

PostalIndexEntry PostalIndexEntry::Decode(const char* bytes) {
    PostalIndexEntry e;
    Reader in{bytes};
    in.Text(e.code), in.Int(e.recordNumber);
    return e;
}

// Fields are read one after another, so recordNumber comes from byte 86 of the entry even though
// the struct places it after padding.
CityIndexEntry CityIndexEntry::Decode(const char* bytes) {
    CityIndexEntry e;
    Reader in{bytes};
    in.Text(e.prefecture), in.Text(e.city), in.Text(e.cityReading);
    in.Text(e.catchAllCode), in.Text(e.banchiFollowsCode), in.Int(e.recordNumber);
    return e;
}

PrefectureIndexEntry PrefectureIndexEntry::Decode(const char* bytes) {
    PrefectureIndexEntry e;
    Reader in{bytes};
    in.Text(e.prefecture), in.Int(e.cityIndexNumber);
    return e;
}

}  // namespace zelmora::dictionary
