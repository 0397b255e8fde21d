#pragma once
// The published CSV file as a stream of lines, read from the file itself or from the
// entry inside Japan Post's zip file, in 128 KiB chunks.

#include <ctime>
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

// True when s is exactly seven ASCII digits. Inline: the builders check every line.
inline bool IsSevenDigits(std::string_view s) {
    if (s.size() != 7) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace zelmora::dictionary
