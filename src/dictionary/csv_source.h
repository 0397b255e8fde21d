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

    class Input;  // where the bytes come from

  private:
    bool Refill();

    std::string path_;
    std::unique_ptr<Input> input_;
    timespec mtime_{};
    std::string buffer_;
    size_t begin_ = 0;  // start of the unread part of buffer_
    bool eof_ = false;
    long lineNumber_ = 0;
};

// True when the file name ends in "KEN_ALL.CSV"/"ken_all.zip" (general) or
// "JIGYOSYO.CSV"/"jigyosyo.zip" (business), letter case ignored.
bool IsGeneralSourceName(const std::string& path);
bool IsBusinessSourceName(const std::string& path);

// Columns of one CSV line split at ","; quotes are stripped per field.
class CsvColumns {
    static constexpr size_t kMax = 16;

  public:
    // Splits no further than maxColumns: the rest of the line is not looked at.
    explicit CsvColumns(std::string_view line, size_t maxColumns = kMax);
    // Column k (1-based) with one leading and one trailing quote removed; "" beyond the end.
    // Inline: the builders take several columns of every line.
    std::string_view operator[](size_t k) const {
        if (k == 0 || k > count_) return {};
        std::string_view f = fields_[k - 1];
        if (!f.empty() && f.front() == '"') f.remove_prefix(1);
        if (!f.empty() && f.back() == '"') f.remove_suffix(1);
        return f;
    }
    size_t Count() const { return count_; }

  private:
    std::string_view fields_[kMax];
    size_t count_ = 0;
};

// The first N columns of a CSV line, split as CsvColumns(line, N) splits them, in one pass
// over the line sixteen or eight bytes at a time. The general build takes 6 of the first 9 columns
// of every line: a library byte search per column costs a call and its set-up each, for fields of a
// few bytes.
template <size_t N>
class CsvLeadingColumns {
  public:
    explicit CsvLeadingColumns(std::string_view line) {
        const char* bytes = line.data();
        // The N-th comma ends the N-th column; nothing after it is looked at.
        size_t at = ScanSixteenBytesAStep(bytes, line.size());
        for (; at + 8 <= line.size() && commas_ < N; at += 8)
            for (uint64_t hits = CommaBytes(LoadWord(bytes + at)); hits != 0 && commas_ < N;
                 hits &= hits - 1)
                comma_[commas_++] = at + static_cast<size_t>(std::countr_zero(hits)) / 8;
        for (; at < line.size() && commas_ < N; ++at)
            if (bytes[at] == ',') comma_[commas_++] = at;
        line_ = line;
    }
    // Column k (1-based) as CsvColumns::operator[] gives it.
    // Pointers rather than substr: the comma positions lie inside the line, so substr's
    // range check and remove_prefix's bookkeeping are work for nothing on every column.
    std::string_view operator[](size_t k) const {
        if (k == 0 || k > Count()) return {};
        const char* begin = line_.data() + (k == 1 ? 0 : comma_[k - 2] + 1);
        const char* end = line_.data() + (k <= commas_ ? comma_[k - 1] : line_.size());
        if (begin < end && *begin == '"') ++begin;
        if (begin < end && end[-1] == '"') --end;
        return {begin, static_cast<size_t>(end - begin)};
    }
    size_t Count() const { return commas_ < N ? commas_ + 1 : N; }

  private:
    // Records the commas of the whole sixteen-byte steps of the line where the processor
    // has SSE2 (every x86-64): a line's leading columns then take a handful of steps.
    // Returns where it stopped.
    size_t ScanSixteenBytesAStep(const char* bytes, size_t size) {
        size_t at = 0;
#if defined(__SSE2__)
        const __m128i comma = _mm_set1_epi8(',');
        for (; at + 16 <= size && commas_ < N; at += 16)
            for (unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at)), comma)));
                 hits != 0 && commas_ < N; hits &= hits - 1)
                comma_[commas_++] = at + static_cast<size_t>(std::countr_zero(hits));
#else
        (void)bytes, (void)size;
#endif
        return at;
    }
    static uint64_t LoadWord(const char* p) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        // Byte 0 of the line in the low bits, so that counting trailing zeros finds it first.
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        return word;
    }
    // 0x80 in every byte of word that is ",", 0 elsewhere; exact, as no carry crosses bytes.
    static uint64_t CommaBytes(uint64_t word) {
        constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
        uint64_t x = word ^ 0x2C2C2C2C2C2C2C2Cull;  // "," becomes 0
        return ~(((x & kLow7) + kLow7) | x | kLow7);
    }

    std::string_view line_;
    size_t comma_[N];
    size_t commas_ = 0;
};

// True when s is exactly seven ASCII digits. Inline: the builders check every line.
inline bool IsSevenDigits(std::string_view s) {
    if (s.size() != 7) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace zelmora::dictionary
