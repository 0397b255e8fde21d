#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "dictionary/builder.h"
#include "dictionary/csv_source.h"
#include "dictionary/dictionary_writer.h"
#include "dictionary/index_runs.h"
#include "dictionary/records.h"
#include "dictionary/replacement.h"
#include "dictionary/session.h"
#include "text/encoding.h"
#include "text/sjis.h"

namespace zelmora::dictionary {

using text::J;

namespace {

constexpr size_t kTownWidth = 20;
constexpr size_t kReadingWidth = 30;

// One entry of KEN_ALL.CSV after its continuation lines are joined. The views point into
// the CSV buffer, or into the entry's own copies once further lines have been read.
struct GeneralLine {
    std::string_view code7, prefecture, city, cityReading, town, townReading;
    std::string owned[6];

    // Copies the fields, so that reading the next line cannot invalidate them.
    void Own() {
        std::string_view* fields[] = {&code7,       &prefecture, &city,
                                      &cityReading, &town,       &townReading};
        for (int i = 0; i < 6; ++i) {
            owned[i].assign(*fields[i]);
            *fields[i] = owned[i];
        }
    }
};

std::string PathText(const CsvSource& csv) {
    return text::Utf8ToSjis(csv.Path(), text::Unmappable::Substitute);
}

[[noreturn]] void NotPublishedFormat(const CsvSource& csv) {
    throw BuildError(J("KEN_ALL.CSV の形式ではありません (") + std::to_string(csv.LineNumber()) +
                     J(" 行目): ") + PathText(csv));
}

[[noreturn]] void NoEntries(const CsvSource& csv) {
    throw BuildError(J("KEN_ALL.CSV に郵便番号の行が１つもありません: ") + PathText(csv));
}

// A "（" opened on line start whose entry is interrupted by another entry on the current
// line: joining on would swallow that entry and every one up to the next "）".
[[noreturn]] void UnclosedParenthesis(const CsvSource& csv, long start) {
    throw BuildError(J("KEN_ALL.CSV の ") + std::to_string(start) +
                     J(" 行目の町域名の「（」が閉じないまま、") + std::to_string(csv.LineNumber()) +
                     J(" 行目に別の項目があります: ") + PathText(csv));
}

// The character start after the one at byte at; a lead byte at the very end stands alone.
size_t NextCharStart(std::string_view text, size_t at) {
    bool pair = text::IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size();
    return at + (pair ? 2 : 1);
}

// Whether pattern stands in text at a character start, as CharPos finds it. A plain byte
// search first, since most lines hold no candidate at all; the characters are walked only
// up to a hit.
inline bool ContainsAtCharStart(std::string_view text, std::string_view pattern) {
    // Most town names are shorter than the long phrases: no byte search for them.
    if (text.size() < pattern.size()) return false;
    size_t at = 0;  // always a character start
    for (size_t hit = text.find(pattern); hit != std::string_view::npos;
         hit = text.find(pattern, at)) {
        while (at < hit) at = NextCharStart(text, at);
        if (at == hit) return true;
    }
    return false;
}

// Reads the next entry; false at the end of the file.
bool ReadEntry(CsvSource& csv, GeneralLine& entry) {
    std::string_view line;
    if (!csv.NextLine(line)) return false;
    CsvColumns columns(line, 9);
    if (columns.Count() < 9 || !IsSevenDigits(columns[3])) NotPublishedFormat(csv);
    entry.code7 = columns[3];
    entry.prefecture = columns[7];
    entry.city = columns[8];
    entry.cityReading = columns[5];
    entry.town = columns[9];
    entry.townReading = columns[6];
    static const std::string& open = J("（");
    static const std::string& close = J("）");
    if (!ContainsAtCharStart(entry.town, open) || ContainsAtCharStart(entry.town, close))
        return true;
    // A long town name goes on over the following lines up to the closing parenthesis; an
    // unclosed one ends at the end of the file.
    entry.Own();
    long start = csv.LineNumber();
    std::string& town = entry.owned[4];
    std::string& reading = entry.owned[5];
    while (!ContainsAtCharStart(town, close) && csv.NextLine(line)) {
        CsvColumns more(line, 9);
        // A continuation line repeats the entry's code, prefecture and city.
        if (more.Count() < 9 || more[3] != entry.code7 || more[7] != entry.prefecture ||
            more[8] != entry.city)
            UnclosedParenthesis(csv, start);
        town += more[9];
        if (more[6] != reading) reading += more[6];
    }
    entry.town = town;
    entry.townReading = reading;
    return true;
}

// Pieces of at most width bytes, never ending in the first byte of a double-byte character.
void CutPieces(std::string_view text, size_t width, std::vector<std::string_view>& pieces) {
    pieces.clear();
    while (!text.empty()) {
        size_t n = text.size() <= width ? text.size() : text::FitWholeChars(text, width);
        if (n == 0) n = text.size() < width ? text.size() : width;  // malformed tail
        pieces.push_back(text.substr(0, n));
        text.remove_prefix(n);
    }
}

// A record whose text fields are all spaces; the count is written on top.
constexpr auto kBlankRecord = [] {
    std::array<char, GeneralRecord::kSize> blank{};
    blank.fill(' ');
    return blank;
}();

// Copies value into the field at offset of record, width bytes that hold only spaces; a
// longer value is cut as PutText cuts it.
inline void CopyText(char* record, size_t offset, size_t width, std::string_view value) {
    size_t n = value.size() <= width ? value.size() : text::FitWholeChars(value, width);
    if (n > 0) std::memcpy(record + offset, value.data(), n);  // an empty view may have no data
}

std::string_view Piece(const std::vector<std::string_view>& pieces, size_t k) {
    return k < pieces.size() ? pieces[k] : std::string_view();
}

class GeneralBuild {
  public:
    GeneralBuild(const std::string& folder)
        : replacement_(folder, kGeneralFileSet),
          records_(replacement_.TemporaryPath(files::kAddress)),
          runs_(replacement_.TemporaryPath(files::kIdxCity),
                replacement_.TemporaryPath(files::kIdxKen)) {}

    void Add(const GeneralLine& entry) {
        size_t n = 1;
        const char* first;
        if (entry.town.size() <= kTownWidth && entry.townReading.size() <= kReadingWidth) {
            first = WriteRecord(entry, entry.town, entry.townReading, n);  // nearly every entry
        } else {
            CutPieces(entry.town, kTownWidth, townPieces_);
            CutPieces(entry.townReading, kReadingWidth, readingPieces_);
            n = std::max<size_t>({townPieces_.size(), readingPieces_.size(), 1});
            first = WriteRecord(entry, Piece(townPieces_, 0), Piece(readingPieces_, 0), n);
        }
        // The indexes read the fields from the record just written, before a further
        // record of the entry can flush the buffer.
        runs_.AddKey(first + GeneralRecord::kCode, written_ + 1);
        UpdateRuns(first, entry);
        for (size_t k = 1; k < n; ++k)  // the rest of a long name
            WriteRecord(entry, Piece(townPieces_, k), Piece(readingPieces_, k), n);
        written_ += static_cast<int32_t>(n);
        ++entries_;
    }

    int32_t Written() const { return written_; }

    BuildSummary Finish(platform::ProgressReporter& progress, const CsvSource& csv,
                        const BuildOptions& options) {
        if (entries_ == 0) NoEntries(csv);
        if (options.refuseShrinking)
            replacement_.RefuseShrinking(static_cast<size_t>(entries_), csv.Path());
        records_.CloseForReplacement();
        runs_.Close();
        progress.SetText(J("索引作成中"));
        WritePostalIndex(runs_.Keys(), replacement_.TemporaryPath(files::kIdxYub));
        replacement_.Commit(csv.ModificationTime());
        return BuildSummary{csv.LineNumber(), entries_, written_, runs_.CityEntries(),
                            runs_.PrefectureEntries()};
    }

  private:
    // Writes a record of the entry, one of count, with the given pieces of its town name
    // and reading, straight into the record file's buffer (a record built apart and then
    // copied would be read back just after being written piecemeal, which stalls);
    // returns where it stands in the buffer.
    const char* WriteRecord(const GeneralLine& entry, std::string_view town,
                            std::string_view reading, size_t count) {
        using R = GeneralRecord;
        char* out = records_.Extend(R::kSize);
        std::memcpy(out, kBlankRecord.data(), kBlankRecord.size());
        PutPostalCode(out + R::kCode, entry.code7);
        CopyText(out, R::kPrefecture, sizeof R::prefecture, entry.prefecture);
        CopyText(out, R::kCity, sizeof R::city, entry.city);
        CopyText(out, R::kTownChunk, sizeof R::townChunk, town);
        CopyText(out, R::kCityReading, sizeof R::cityReading, entry.cityReading);
        CopyText(out, R::kReadingChunk, sizeof R::readingChunk, reading);
        PutInt32(out + R::kChunkCount, static_cast<int32_t>(count));
        return out;
    }

    void UpdateRuns(const char* record, const GeneralLine& entry) {
        using R = GeneralRecord;
        CityIndexEntry& run = runs_.Run();
        const char* code = record + R::kCode;
        if (runs_.Enter(record + R::kPrefecture, record + R::kCity)) {
            std::memcpy(run.prefecture, record + R::kPrefecture, sizeof run.prefecture);
            std::memcpy(run.city, record + R::kCity, sizeof run.city);
            std::memcpy(run.cityReading, record + R::kCityReading, sizeof run.cityReading);
            std::memset(run.catchAllCode, ' ', 8);
            std::memset(run.banchiFollowsCode, ' ', 8);
            run.recordNumber = written_ + 1;
        }
        static const std::string& catchAll = J("以下に掲載がない場合");
        static const std::string& banchiFollows = J("の次に番地がくる場合");
        if (run.catchAllCode[0] == ' ' && entry.town.starts_with(catchAll))
            std::memcpy(run.catchAllCode, code, 8);
        if (run.banchiFollowsCode[0] == ' ' && ContainsAtCharStart(entry.town, banchiFollows))
            std::memcpy(run.banchiFollowsCode, code, 8);
    }

    DictionaryReplacement replacement_;  // first in, last out: it removes the closed "_" files
    EntryFile records_;
    IndexRuns runs_;
    int32_t written_ = 0;
    int32_t entries_ = 0;
    std::vector<std::string_view> townPieces_, readingPieces_;
};

}  // namespace

BuildSummary BuildGeneralDictionary(const std::string& csvPath, const std::string& folder,
                                    platform::ProgressReporter& progress,
                                    const BuildOptions& options) {
    if (csvPath.empty()) throw BuildError(J("KEN_ALL.CSV を指定してください。"));
    CsvSource csv(csvPath);
    GeneralBuild build(folder);
    progress.Show(J("データ変換中"), false, 0, 0);
    GeneralLine entry;
    for (;;) {
        if (build.Written() % 1000 == 0) progress.SetText(ConversionProgressText(build.Written()));
        if (!ReadEntry(csv, entry)) break;
        build.Add(entry);
    }
    BuildSummary summary = build.Finish(progress, csv, options);
    progress.Hide();
    return summary;
}

}  // namespace zelmora::dictionary
