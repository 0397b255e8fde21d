#include "dictionary/postal_lookup.h"

#include <cstring>

#include "dictionary/mapped_file.h"
#include "dictionary/records.h"
#include "text/encoding.h"
#include "text/sjis.h"

namespace zelmora::dictionary {

namespace {

const char* IndexName(DictionaryKind kind) {
    return kind == DictionaryKind::General ? files::kIdxYub : files::kIdxYubJ;
}

// The kind's postal index, or nullptr when it is not to be read.
const MappedFile* OpenIndex(const Session& session, DictionaryKind kind, bool recheck) {
    if (kind == DictionaryKind::Business && !session.businessEnabled) return nullptr;
    const MappedFile* file = &session.files->Open(session.folder, IndexName(kind), recheck);
    if (!file->Missing()) return file;
    if (kind == DictionaryKind::Business) return nullptr;
    throw LookupError(text::J("郵便番号辞書がありません: ") +
                      text::Utf8ToSjis(session.Path(IndexName(kind)), text::Unmappable::Substitute));
}

bool CodeHasPrefix(const char* entry, std::string_view prefix) {
    return prefix.size() <= 8 && std::memcmp(entry, prefix.data(), prefix.size()) == 0;
}

// Lowest position whose code cut to the prefix's length equals the prefix.
int32_t SearchIndex(const MappedFile& index, std::string_view prefix) {
    size_t n = index.EntryCount(PostalIndexEntry::kSize);
    size_t length = prefix.size() < 8 ? prefix.size() : 8;
    size_t lo = 1, hi = n + 1;  // first position whose code is not below the prefix
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (std::memcmp(index.Entry(mid, PostalIndexEntry::kSize), prefix.data(), length) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo > n || prefix.size() > 8 || !CodeHasPrefix(index.Entry(lo, PostalIndexEntry::kSize), prefix))
        return 0;
    return static_cast<int32_t>(lo);
}

void AppendTrimmed(SjisString& out, const char* field, size_t width) {
    const char* end = field + strnlen(field, width);
    while (end > field && end[-1] == ' ') --end;
    const char* begin = field;
    while (begin < end && *begin == ' ') ++begin;
    out.append(begin, end);
}

bool ReadGeneral(const MappedFile& records, int32_t number, PostalEntry& entry) {
    const char* first = records.Entry(number, GeneralRecord::kSize);
    if (!first) return false;
    GeneralRecord record = GeneralRecord::Decode(first);
    entry.kind = 1;
    entry.code.assign(record.code, 8);
    entry.prefecture.assign(record.prefecture, 8);
    entry.city.assign(record.city, 22);
    entry.cityReading.assign(record.cityReading, 40);
    entry.town.clear(), entry.townReading.clear();
    entry.townBlock.clear(), entry.businessName.clear(), entry.businessReading.clear();
    int32_t count = record.chunkCount < 1 ? 1 : record.chunkCount;
    for (int32_t k = 0; k < count; ++k) {
        const char* bytes = records.Entry(number + k, GeneralRecord::kSize);
        if (!bytes) break;
        AppendTrimmed(entry.town, bytes + 38, 20);
        AppendTrimmed(entry.townReading, bytes + 98, 30);
    }
    return true;
}

bool ReadBusiness(const MappedFile& records, int32_t number, PostalEntry& entry) {
    const char* bytes = records.Entry(number, BusinessRecord::kSize);
    if (!bytes) return false;
    BusinessRecord record = BusinessRecord::Decode(bytes);
    entry.kind = 2;
    entry.code.assign(record.code, 8);
    entry.prefecture.assign(record.prefecture, 8);
    entry.city.assign(record.city, 22);
    entry.townBlock.assign(record.townBlock, 100);
    entry.businessName.assign(record.name, 150);
    entry.businessReading.assign(record.nameReading, 120);
    entry.town.clear(), entry.cityReading.clear(), entry.townReading.clear();
    return true;
}

}  // namespace

int32_t PostalIndexSearch(const Session& session, std::string_view prefix, DictionaryKind kind) {
    const MappedFile* index = OpenIndex(session, kind, true);
    return index ? SearchIndex(*index, prefix) : 0;
}

int32_t PostalLookup(Session& session, std::string_view prefix, bool next, PostalEntry& entry) {
    // A first call looks at the disk afresh; the steps of one enumeration reuse it.
    bool recheck = !next;
    int32_t candidate;
    if (!next) {
        session.scanKind = DictionaryKind::General;
        candidate = PostalIndexSearch(session, prefix, DictionaryKind::General);
        if (candidate == 0) {
            session.scanKind = DictionaryKind::Business;
            candidate = PostalIndexSearch(session, prefix, DictionaryKind::Business);
            if (candidate == 0) return 0;
        }
    } else {
        candidate = session.scanCursor + 1;
    }
    const char* hit = nullptr;
    const MappedFile* index = nullptr;
    for (;;) {
        index = OpenIndex(session, session.scanKind, recheck);
        hit = index ? index->Entry(candidate, PostalIndexEntry::kSize) : nullptr;
        if (hit && CodeHasPrefix(hit, prefix)) break;
        if (session.scanKind == DictionaryKind::Business) {
            session.scanCursor = 0;
            return 0;
        }
        session.scanKind = DictionaryKind::Business;
        index = OpenIndex(session, DictionaryKind::Business, true);
        candidate = index ? SearchIndex(*index, prefix) : 0;
        if (candidate == 0) return 0;
    }
    session.scanCursor = candidate;
    int32_t number = PostalIndexEntry::Decode(hit).recordNumber;
    bool general = session.scanKind == DictionaryKind::General;
    if (!general && !session.businessEnabled) {
        session.scanCursor = 0;
        return 0;
    }
    const MappedFile& records =
        session.files->Open(session.folder, general ? files::kAddress : files::kAddressJ, recheck);
    bool read = !records.Missing() &&
                (general ? ReadGeneral(records, number, entry) : ReadBusiness(records, number, entry));
    if (!read) {
        session.scanCursor = 0;
        return 0;
    }
    entry.recordNumber = number;
    return number;
}

}  // namespace zelmora::dictionary
