/*
 * Three searches over the dictionary files. CityList and CityEntries return one item per call and
 * keep their place in the session (scanCursor, scanKind, scanFirstDigit), so a call with next
 * continues the last call's scan and must name the same prefecture and city. NameSearch reads
 * everything in one call: it selects city index entries by prefecture and city and walks each
 * selected city's records, or with neither given walks every record, appending matches through
 * RowSink as numbered ResultRow lines.
 */
#include "address/name_search.h"

#include <cstring>

#include "address/dictionary_access.h"
#include "address/rewrite_rules.h"
#include "dictionary/entry_reader.h"
#include "dictionary/records.h"
#include "dictionary/result_row.h"
#include "text/sjis.h"
#include "text/widths.h"

namespace zelmora::address {

using namespace dictionary;

namespace {

bool Contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

}  // namespace

CityListItem CityList(Session& session, std::string_view prefecture, bool next) {
    int32_t start;
    if (!next) {
        int i = FindPrefecture(session, prefecture);
        // An unknown prefecture, or one without general entries, gives the empty item at once
        // without touching the cursor.
        if (i < 0 || session.prefectures[i].generalStart == 0) return {};
        start = session.prefectures[i].generalStart;
    } else {
        // Resumes after the entry of the last call; once the end was reached the cursor is 0, so
        // another next call starts again from entry 1.
        start = session.scanCursor + 1;
    }
    const MappedFile& index = GeneralFile(session, files::kIdxCity);
    // Entries of other prefectures are passed over up to the end of the file.
    for (int32_t n = start; const char* e = index.Entry(n, CityIndexEntry::kSize); ++n) {
        auto entry = CityIndexEntry::Decode(e);
        if (!FieldBeginsWith(entry.prefecture, 8, prefecture)) continue;
        session.scanCursor = n;
        return {FieldText(entry.city, 22), FieldText(entry.cityReading, 40)};
    }
    session.scanCursor = 0;
    return {};
}

namespace {

// The first record of the city's run in the kind's city index, or 0.
int32_t CityStart(const Session& session, DictionaryKind kind, const std::string& prefecture,
                  const std::string& city) {
    int i = FindPrefecture(session, prefecture);
    if (i < 0) return 0;
    bool general = kind == DictionaryKind::General;
    int32_t start =
        general ? session.prefectures[i].generalStart : session.prefectures[i].businessStart;
    // A business start also needs business lookups enabled in the session; in either kind 0 means
    // the city has no run to list.
    if (start == 0 || (!general && !session.businessEnabled)) return 0;
    const MappedFile& index =
        general ? GeneralFile(session, files::kIdxCity) : BusinessFile(session, files::kIdxCityJ);
    for (int32_t n = start; const char* e = index.Entry(n, CityIndexEntry::kSize); ++n) {
        auto entry = CityIndexEntry::Decode(e);
        // Both are prefix tests, so the first index entry from the prefecture's start whose city
        // begins with city is taken.
        if (FieldBeginsWith(entry.prefecture, 8, prefecture) &&
            FieldBeginsWith(entry.city, 22, city))
            return entry.recordNumber;
    }
    return 0;
}

CityEntry ToCityEntry(const PostalEntry& e) {
    CityEntry out;
    out.kind = e.kind;
    out.code = text::TrimBlanks(e.code);
    if (e.kind == 1) {
        out.town = e.town, out.townReading = e.townReading;
    } else {
        // The published fields may end in full-width blanks too.
        out.town = FieldText(e.townBlock.data(), e.townBlock.size());
        out.businessName = FieldText(e.businessName.data(), e.businessName.size());
        out.businessReading = FieldText(e.businessReading.data(), e.businessReading.size());
        for (SjisString* field : {&out.town, &out.businessName, &out.businessReading})
            text::TrimRightBlanks(*field);
    }
    return out;
}

}  // namespace

CityEntry CityEntries(Session& session, std::string_view prefecture, std::string_view city,
                      bool next) {
    // Both inputs are trimmed on every call and compared with each record, so a next call must
    // give the same prefecture and city as the first.
    const std::string p = text::TrimBlanks(prefecture), c = text::TrimBlanks(city);
    bool fresh = !next;
    // A fresh listing always starts with the general dictionary; a next call carries on in
    // whichever kind the session holds.
    if (fresh) session.scanKind = DictionaryKind::General;
    for (;;) {
        bool general = session.scanKind == DictionaryKind::General;
        int32_t candidate;
        if (fresh) {
            session.scanCursor = 0;
            session.scanFirstDigit = 0;
            candidate = CityStart(session, session.scanKind, p, c);
            // No start ends the listing; in the general phase this returns before any business
            // entry is tried.
            if (candidate == 0) return {};
        } else {
            candidate = session.scanCursor + 1;
        }
        const MappedFile& records = general ? GeneralFile(session, files::kAddress)
                                            : BusinessFile(session, files::kAddressJ);
        size_t size = general ? GeneralRecord::kSize : BusinessRecord::kSize;
        // Both record kinds begin with code, prefecture and city at the same offsets.
        // A city's entries may be interrupted by other cities; the scan goes on while the
        // postal codes keep the city's first digit.
        for (int32_t n = candidate; const char* r = records.Entry(n, size); ++n) {
            if (FieldBeginsWith(r + GeneralRecord::kPrefecture, 8, p) &&
                FieldBeginsWith(r + GeneralRecord::kCity, 22, c)) {
                PostalEntry entry;
                int32_t last = n;
                if (general)
                    last = n + ReadGeneralEntry(records, n, entry) - 1;
                else
                    ReadBusinessEntry(records, n, entry);
                session.scanCursor = last;
                // Until the first match scanFirstDigit is 0, so the scan runs on; afterwards it
                // stops at the first record whose code starts with another digit.
                session.scanFirstDigit = r[GeneralRecord::kCode];
                return ToCityEntry(entry);
            }
            if (session.scanFirstDigit != 0 && r[GeneralRecord::kCode] != session.scanFirstDigit)
                break;
        }
        if (!general) return {};
        session.scanKind = DictionaryKind::Business;
        // The end of the general records, or of the city's first digit, moves on to the business
        // files from that city's start.
        fresh = true;
    }
}

namespace {

struct NameQuery {
    std::string prefecture, city, town, name;           // as given (city rewritten)
    std::string cityReading, townReading, nameReading;  // FullToHalf, for reading mode
    SearchMode mode;
};

bool GeneralTownPasses(const NameQuery& q, const PostalEntry& e) {
    if (q.town.empty()) return true;
    // An empty town lets every entry pass; otherwise the town must occur in the entry's town text,
    // or in its reading in reading mode.
    return q.mode == SearchMode::Kanji ? Contains(e.town, q.town)
                                       : Contains(e.townReading, q.townReading);
}

bool BusinessPasses(const NameQuery& q, const char* r, bool readingTownExcludes) {
    if (!q.town.empty()) {
        // readingTownExcludes rejects every record once a town is given; otherwise the town is
        // compared in its kanji form with the 100-byte town and block field.
        if (readingTownExcludes) return false;
        if (!FieldContains(q.town, r + BusinessRecord::kTownBlock, 100)) return false;
    }
    if (q.name.empty()) return true;
    // The name is tested against the 150-byte name field in kanji mode or the 120-byte reading
    // field in reading mode; an empty name passes.
    return q.mode == SearchMode::Kanji
               ? FieldContains(q.name, r + BusinessRecord::kName, 150)
               : FieldContains(q.nameReading, r + BusinessRecord::kNameReading, 120);
}

class RowSink {
  public:
    explicit RowSink(std::vector<SjisString>& out) : out_(out) {}
    void General(const PostalEntry& e) {
        // Numbers start at 1 and run on across the general and business rows of one search.
        out_.push_back(GeneralResultRow(++number_, e.code, e.prefecture, e.city, e.town,
                                        e.cityReading, e.townReading));
    }
    void Business(const PostalEntry& e) {
        out_.push_back(BusinessResultRow(++number_, e.code, e.prefecture, e.city, e.townBlock,
                                         e.businessName, e.businessReading));
    }

  private:
    std::vector<SjisString>& out_;
    int number_ = 0;
};

bool CityIndexEntryPasses(const NameQuery& q, const RuleSet& rules, const CityIndexEntry& entry,
                          bool general) {
    if (!q.prefecture.empty() && !FieldContains(q.prefecture, entry.prefecture, 8)) return false;
    if (q.city.empty()) return true;
    // In reading mode only the general index can pass a city, since the city reading is tested
    // there alone.
    if (q.mode == SearchMode::Reading)
        return general && FieldContains(q.cityReading, entry.cityReading, 40);
    // In kanji mode both sides have gone through the city rewrite rules, so query and index city
    // are compared in the same form.
    std::string rewritten = ApplyRewriteRules(FieldText(entry.city, 22), RewriteMode::City, rules);
    return FieldContains(q.city, rewritten.c_str(), 22);
}

void SearchCities(const NameQuery& q, const Session& session, const RuleSet& rules, bool general,
                  RowSink& rows) {
    const MappedFile& index =
        general ? GeneralFile(session, files::kIdxCity) : BusinessFile(session, files::kIdxCityJ);
    const MappedFile& records =
        general ? GeneralFile(session, files::kAddress) : BusinessFile(session, files::kAddressJ);
    PostalEntry e;
    for (int32_t n = 1; const char* ie = index.Entry(n, CityIndexEntry::kSize); ++n) {
        auto entry = CityIndexEntry::Decode(ie);
        if (!CityIndexEntryPasses(q, rules, entry, general)) continue;
        size_t size = general ? GeneralRecord::kSize : BusinessRecord::kSize;
        for (int32_t r = entry.recordNumber; const char* rec = records.Entry(r, size);) {
            // A city's records run on from its first record while their 22 city bytes equal the
            // index entry's.
            if (std::memcmp(rec + GeneralRecord::kCity, entry.city, 22) != 0) break;
            if (general) {
                r += ReadGeneralEntry(records, r, e);
                if (GeneralTownPasses(q, e)) rows.General(e);
            } else {
                // A business record is tested on its raw bytes and decoded only when it passes,
                // one record at a time.
                if (BusinessPasses(q, rec, false)) {
                    ReadBusinessEntry(records, r, e);
                    rows.Business(e);
                }
                ++r;
            }
        }
    }
}

void SearchAllGeneral(const NameQuery& q, const Session& session, RowSink& rows) {
    const MappedFile& records = GeneralFile(session, files::kAddress);
    PostalEntry e;
    // ReadGeneralEntry returns the number of records the entry used; 0 ends the walk.
    for (int32_t r = 1; int32_t count = ReadGeneralEntry(records, r, e); r += count)
        if (GeneralTownPasses(q, e)) rows.General(e);
}

void SearchAllBusiness(const NameQuery& q, const Session& session, RowSink& rows) {
    const MappedFile& records = BusinessFile(session, files::kAddressJ);
    PostalEntry e;
    // In reading mode any given town excludes every business record.
    bool readingTown = q.mode == SearchMode::Reading;
    for (int32_t r = 1; const char* rec = records.Entry(r, BusinessRecord::kSize); ++r) {
        if (!BusinessPasses(q, rec, readingTown)) continue;
        ReadBusinessEntry(records, r, e);
        rows.Business(e);
    }
}

}  // namespace

std::vector<SjisString> NameSearch(Session& session, const RuleSet& rules,
                                   std::string_view prefecture, std::string_view city,
                                   std::string_view town, std::string_view name, SearchMode mode,
                                   DictionarySelection selection) {
    NameQuery q{std::string(prefecture), ApplyRewriteRules(city, RewriteMode::City, rules),
                std::string(town),       std::string(name),
                text::FullToHalf(city),  text::FullToHalf(town),
                text::FullToHalf(name),  mode};
    std::vector<SjisString> out;
    RowSink rows(out);
    // firstGeneral is set when any of prefecture, city or town is given; the city test uses the
    // raw city, not its rewritten form.
    bool firstGeneral = !q.prefecture.empty() || !city.empty() || !q.town.empty();
    if (!firstGeneral && q.name.empty()) return out;
    if (!q.prefecture.empty() || !city.empty()) {
        // General cities are searched only when no name is given and the selection allows them;
        // business cities whenever the selection is not General, with or without a name.
        if (firstGeneral && selection != DictionarySelection::Business && q.name.empty())
            SearchCities(q, session, rules, true, rows);
        if (selection != DictionarySelection::General) SearchCities(q, session, rules, false, rows);
    } else {
        // Only a town and/or a name: the selection does not apply.
        if (firstGeneral && q.name.empty()) SearchAllGeneral(q, session, rows);
        // Business records are read whenever the session enables them, whether or not a name is
        // given.
        if (session.businessEnabled) SearchAllBusiness(q, session, rows);
    }
    return out;
}

}  // namespace zelmora::address
