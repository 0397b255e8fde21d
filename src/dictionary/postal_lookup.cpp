/*
 * Finds the entries whose postal code begins with a prefix. A binary search finds the first match
 * in a kind's sorted postal index, and later calls step one position at a time. The session keeps
 * the kind and the position reached; general entries come first, and the business index is
 * searched when the general run ends. Each hit's record number selects the entry of the kind's
 * address file that fills the caller's PostalEntry.
 */
#include "dictionary/postal_lookup.h"

#include <cstring>

#include "dictionary/entry_reader.h"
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
    // A missing business dictionary only ends the search; a missing general index is an error.
    if (kind == DictionaryKind::Business) return nullptr;
    throw LookupError(
        text::J("郵便番号辞書がありません: ") +
        text::Utf8ToSjis(session.Path(IndexName(kind)), text::Unmappable::Substitute));
}

// Codes are compared as big-endian 64-bit numbers over the prefix's length: the byte order
// of the index in one comparison instead of a call to memcmp per step.
struct PrefixKey {
    uint64_t value = 0;
    uint64_t mask = 0;
    explicit PrefixKey(std::string_view prefix) {
        size_t n = prefix.size() < 8 ? prefix.size() : 8;
        char bytes[8] = {};
        std::memcpy(bytes, prefix.data(), n);
        // Swapping the natively loaded bytes puts the first character in the highest byte on a
        // little-endian host, so comparing the numbers orders codes the same way their bytes
        // compare.
        value = __builtin_bswap64(Load(bytes));
        // Example: "123" keeps the top three bytes, so "123-4567" cut by the mask equals the key;
        // the n == 0 case avoids an undefined 64-bit shift.
        mask = n == 0 ? 0 : ~uint64_t(0) << (8 * (8 - n));
    }
    static uint64_t Load(const char* p) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    uint64_t Of(const char* code) const { return __builtin_bswap64(Load(code)) & mask; }
};

bool CodeHasPrefix(const char* entry, std::string_view prefix) {
    return prefix.size() <= 8 && std::memcmp(entry, prefix.data(), prefix.size()) == 0;
}

// Lowest position whose code cut to the prefix's length equals the prefix.
int32_t SearchIndex(const MappedFile& index, std::string_view prefix) {
    if (prefix.size() > 8) return 0;
    size_t n = index.EntryCount(PostalIndexEntry::kSize);
    PrefixKey key(prefix);
    // A lower bound, which finds the first match only in an index sorted by code. Example: codes
    // 100-0001, 100-0002, 101-0001 and prefix "101" end at lo = 3; an empty index leaves lo = 1 >
    // n, giving 0.
    size_t lo = 1, hi = n + 1;  // first position whose code is not below the prefix
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (key.Of(index.Entry(mid, PostalIndexEntry::kSize)) < key.value)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo > n || key.Of(index.Entry(lo, PostalIndexEntry::kSize)) != key.value) return 0;
    return static_cast<int32_t>(lo);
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
        // Codes sharing a prefix lie together in the sorted index, so the following position is
        // either the next match or the end of the run.
        candidate = session.scanCursor + 1;
    }
    const char* hit = nullptr;
    const MappedFile* index = nullptr;
    for (;;) {
        index = OpenIndex(session, session.scanKind, recheck);
        // Entry gives nullptr past the end of the index, which ends the general run just like a
        // code without the prefix.
        hit = index ? index->Entry(candidate, PostalIndexEntry::kSize) : nullptr;
        if (hit && CodeHasPrefix(hit, prefix)) break;
        if (session.scanKind == DictionaryKind::Business) {
            session.scanCursor = 0;
            return 0;
        }
        session.scanKind = DictionaryKind::Business;
        // The business run starts with its own search, asking the disk afresh.
        index = OpenIndex(session, DictionaryKind::Business, true);
        candidate = index ? SearchIndex(*index, prefix) : 0;
        if (candidate == 0) return 0;
    }
    session.scanCursor = candidate;
    // The record number follows the 8-byte code and selects the entry in the kind's address file.
    int32_t number = GetInt32(hit + PostalIndexEntry::kRecordNumber);
    bool general = session.scanKind == DictionaryKind::General;
    if (!general && !session.businessEnabled) {
        session.scanCursor = 0;
        return 0;
    }
    const MappedFile& records =
        session.files->Open(session.folder, general ? files::kAddress : files::kAddressJ, recheck);
    // A general reading counts only when its result is positive; a missing address file gives no
    // entry.
    bool read = !records.Missing() && (general ? ReadGeneralEntry(records, number, entry) > 0
                                               : ReadBusinessEntry(records, number, entry));
    if (!read) {
        session.scanCursor = 0;
        return 0;
    }
    entry.recordNumber = number;
    return number;
}

}  // namespace zelmora::dictionary
