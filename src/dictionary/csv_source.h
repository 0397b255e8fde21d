#pragma once
// The published CSV file as a stream of lines, read from the file itself or from the
// entry inside Japan Post's zip file, in 128 KiB chunks.

#include <bit>
#include <cstdint>
#include <cstring>
#include <ctime>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zelmora::dictionary {

// An error of the build, carrying the message shown to the user (CP932).
struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class CsvSource {
  public:
    // Opens path; a name ending in ".zip" (any case) is read through its first .CSV entry.
    // Throws BuildError when the file cannot be opened.
    explicit CsvSource(const std::string& path);
    ~CsvSource();
    CsvSource(const CsvSource&) = delete;
    CsvSource& operator=(const CsvSource&) = delete;

    // Next line without its line end (CR LF or LF); false at the end. The view stays
    // valid until the next call. Throws BuildError on a read error.
    bool NextLine(std::string_view& line);
    // 1-based number of the line last returned.
    long LineNumber() const { return lineNumber_; }
    // Modification time of the CSV file (for a zip: of its entry).
    const timespec& ModificationTime() const { return mtime_; }
    const std::string& Path() const { return path_; }

    class Input;  // where the bytes come from (dictionary/zip_entry.h)

    // Far beyond the published files (lines of at most 320 bytes, 125,000 lines, 12 MB
    // unpacked from 1.7 MB, a ratio of 7): a source beyond them is refused while it is
    // read, with a BuildError, before it costs memory, disk or the dictionary in use.
    static constexpr size_t kMaxLineBytes = 8 * 1024;
    static constexpr long kMaxLines = 1'000'000;
    static constexpr uint64_t kMaxSourceBytes = uint64_t{128} << 20;
    static constexpr uint64_t kMaxRatio = 40;                          // unpacked / file size
    static constexpr uint64_t kRatioCheckedFrom = uint64_t{16} << 20;  // unpacked bytes

  private:
    bool Refill();
    [[noreturn]] void Refuse(const std::string& why) const;
    [[noreturn]] void RefuseLongLine(long number) const;

    std::string path_;
    std::unique_ptr<Input> input_;
    timespec mtime_{};
    std::string buffer_;
    size_t begin_ = 0;  // start of the unread part of buffer_
    bool eof_ = false;
    long lineNumber_ = 0;
    uint64_t read_ = 0;      // bytes of text so far
    uint64_t fileSize_ = 0;  // of the file named (the zip file itself for a zip)
};

// True when the file name ends in "KEN_ALL.CSV"/"ken_all.zip" (general) or
// "JIGYOSYO.CSV"/"jigyosyo.zip" (business), letter case ignored.
bool IsGeneralSourceName(const std::string& path);
bool IsBusinessSourceName(const std::string& path);

// Columns of one CSV line split at ","; quotes are stripped per field. The line is scanned
// once, sixteen or eight bytes a step: the builders split every line of the source, and a
// library byte search per column costs a call and its set-up for fields of a few bytes.
// "," (0x2C) is never the second byte of a Shift_JIS character, so a byte scan is safe.
class CsvColumns {
    static constexpr size_t kMax = 16;

  public:
    // Splits no further than maxColumns: the rest of the line is not looked at.
    explicit CsvColumns(std::string_view line, size_t maxColumns = kMax) {
        if (maxColumns > kMax) maxColumns = kMax;
        const char* bytes = line.data();
        size_t at = 0, start = 0;
        // Columns 1 .. maxColumns-1 end at a comma found by the scan; the last one is cut after it.
        auto cut = [&](size_t comma) {
            fields_[count_++] = std::string_view(bytes + start, comma - start);
            start = comma + 1;
        };
#if defined(__SSE2__)
        for (; at + 16 <= line.size() && count_ + 1 < maxColumns; at += 16)
            for (unsigned hits = CommaBytes16(bytes + at); hits != 0 && count_ + 1 < maxColumns;
                 hits &= hits - 1)
                cut(at + static_cast<size_t>(std::countr_zero(hits)));
#endif
        for (; at + 8 <= line.size() && count_ + 1 < maxColumns; at += 8)
            for (uint64_t hits = CommaBytes8(LoadWord(bytes + at));
                 hits != 0 && count_ + 1 < maxColumns; hits &= hits - 1)
                cut(at + static_cast<size_t>(std::countr_zero(hits)) / 8);
        for (; at < line.size() && count_ + 1 < maxColumns; ++at)
            if (bytes[at] == ',') cut(at);
        fields_[count_++] = EndOfLastField(line, start, maxColumns);
    }
    // Column k (1-based) with one leading and one trailing quote removed; "" beyond the end.
    // Inline: the builders take several columns of every line.
    std::string_view operator[](size_t k) const {
        if (k == 0 || k > count_) return {};
        std::string_view f = fields_[k - 1];
        if (!f.empty() && f.front() == '"') f.remove_prefix(1);
        if (!f.empty() && f.back() == '"') f.remove_suffix(1);
        return f;
    }
    size_t Count() const {
        return count_;
    }

  private:
    // The last column runs to the end of the line, or to the next comma when the split
    // stopped at maxColumns (that comma may lie beyond the bytes scanned so far).
    std::string_view EndOfLastField(std::string_view line, size_t start, size_t maxColumns) const {
        std::string_view rest = line.substr(start);
        if (count_ + 1 == maxColumns) rest = rest.substr(0, rest.find(','));
        return rest;
    }
#if defined(__SSE2__)
    // Bit i set where byte i of the sixteen at p is ",".
    static unsigned CommaBytes16(const char* p) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(','))));
    }
#endif
    static uint64_t LoadWord(const char* p) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        // Byte 0 of the line in the low bits, so that counting trailing zeros finds it first.
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        return word;
    }
    // 0x80 in every byte of word that is ",", 0 elsewhere; exact, as no carry crosses bytes.
    static uint64_t CommaBytes8(uint64_t word) {
        constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
        uint64_t x = word ^ 0x2C2C2C2C2C2C2C2Cull;  // "," becomes 0
        return ~(((x & kLow7) + kLow7) | x | kLow7);
    }

    std::string_view fields_[kMax];
    size_t count_ = 0;
};

// True when s is exactly seven ASCII digits. Inline: the builders check every line.
inline bool IsSevenDigits(std::string_view s) {
    if (s.size() != 7) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace zelmora::dictionary
