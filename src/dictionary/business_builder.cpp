/*
 * Turns each business CSV line into one fixed-size record, handing IndexRuns a postal key per
 * record and a fresh city entry whenever Enter returns true. All files go to
 * DictionaryReplacement's temporary paths and only Commit puts them in place, so a throw anywhere
 * before it leaves the old dictionary as it was.
 */
#include <cstring>
#include <string>

#include "dictionary/builder.h"
#include "dictionary/csv_source.h"
#include "dictionary/dictionary_writer.h"
#include "dictionary/index_runs.h"
#include "dictionary/records.h"
#include "dictionary/replacement.h"
#include "dictionary/session.h"
#include "text/encoding.h"

namespace zelmora::dictionary {

using text::J;

namespace {

[[noreturn]] void NotPublishedFormat(const CsvSource& csv) {
    throw BuildError(J("JIGYOSYO.CSV の形式ではありません (") + std::to_string(csv.LineNumber()) +
                     J(" 行目): ") + text::Utf8ToSjis(csv.Path(), text::Unmappable::Substitute));
}

// Column 8 is the postal code, 4 and 5 the prefecture and city, 6 and 7 are joined into the town
// block, 3 is the name and 2 its reading; each PutText gets its field's width.
BusinessRecord MakeRecord(const CsvColumns& columns) {
    BusinessRecord record;
    PutPostalCode(record.code, columns[8]);
    PutText(record.prefecture, 8, columns[4]);
    PutText(record.city, 22, columns[5]);
    std::string townBlock(columns[6]);
    townBlock += columns[7];
    PutText(record.townBlock, 100, townBlock);
    PutText(record.name, 150, columns[3]);
    PutText(record.nameReading, 120, columns[2]);
    return record;
}

// The business source has no city reading, catch-all code or banchi code, so those fields are
// zero-filled, except the catch-all code, which is spaces.
CityIndexEntry FreshCityEntry(const BusinessRecord& record, int32_t recordNumber) {
    CityIndexEntry entry;
    std::memcpy(entry.prefecture, record.prefecture, 8);
    std::memcpy(entry.city, record.city, 22);
    std::memset(entry.cityReading, 0, 40);
    std::memset(entry.catchAllCode, ' ', 8);
    std::memset(entry.banchiFollowsCode, 0, 8);
    entry.recordNumber = recordNumber;
    return entry;
}

}  // namespace

BuildSummary BuildBusinessDictionary(const std::string& csvPath, const std::string& folder,
                                     platform::ProgressReporter& progress,
                                     const BuildOptions& options) {
    if (csvPath.empty()) throw BuildError(J("JIGYOSYO.CSV を指定してください。"));
    CsvSource csv(csvPath);
    progress.Show(J("データ変換中"), false, 0, 0);
    DictionaryReplacement replacement(folder, kBusinessFileSet);
    EntryFile records(replacement.TemporaryPath(files::kAddressJ));
    IndexRuns runs(replacement.TemporaryPath(files::kIdxCityJ),
                   replacement.TemporaryPath(files::kIdxKenJ));
    int32_t written = 0;
    std::string_view line;
    char bytes[BusinessRecord::kSize];
    for (;;) {
        if (written % 1000 == 0) progress.SetText(ConversionProgressText(written));
        if (!csv.NextLine(line)) break;
        // Split into eight columns only: the postal code in column 8 is the last one cut, and the
        // rest of the line is never scanned.
        CsvColumns columns(line, 8);
        if (columns.Count() < 8 || !IsSevenDigits(columns[8])) NotPublishedFormat(csv);
        BusinessRecord record = MakeRecord(columns);
        record.Encode(bytes);
        records.Append(bytes, sizeof bytes);
        // Record numbers are 1-based, because written is raised before AddKey and Run see it.
        ++written;
        runs.AddKey(record.code, written);
        if (runs.Enter(record.prefecture, record.city))
            runs.Run() = FreshCityEntry(record, written);
    }
    if (written == 0)
        throw BuildError(J("JIGYOSYO.CSV に郵便番号の行が１つもありません: ") +
                         text::Utf8ToSjis(csv.Path(), text::Unmappable::Substitute));
    // Checked before the files are closed and the postal index is sorted, so a refused source
    // costs no further work.
    if (options.refuseShrinking)
        replacement.RefuseShrinking(static_cast<size_t>(written), csv.Path());
    records.CloseForReplacement();
    runs.Close();
    progress.SetText(J("索引作成中"));
    WritePostalIndex(runs.Keys(), replacement.TemporaryPath(files::kIdxYubJ));
    replacement.Commit(csv.ModificationTime());
    progress.Hide();
    return BuildSummary{csv.LineNumber(), written, written, runs.CityEntries(),
                        runs.PrefectureEntries()};
}

}  // namespace zelmora::dictionary
