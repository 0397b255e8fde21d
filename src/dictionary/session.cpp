/*
 * Keeps the process-wide dictionary session: its folder, the prefecture table read from the
 * general and business prefecture indexes, and flags for which dictionaries are present.
 * LoadDictionarySession sets the folder and reads the table. RefreshDictionarySession rereads the
 * table only when the files' version differs from the one ReadTable last recorded, and it throws
 * when a present dictionary has no prefecture index. Several functions take the session as const
 * yet update its table and flags through it.
 */
#include "dictionary/session.h"

#include <algorithm>
#include <cstring>

#include "dictionary/mapped_file.h"
#include "dictionary/records.h"
#include "files/program_folder.h"
#include "text/encoding.h"

namespace zelmora::dictionary {

Session& TheSession() {
    // A function-local static: it is built on the first call and shared by every caller after
    // that.
    static Session session;
    return session;
}

namespace {

// Up to 50 prefecture index entries, zero-filled when the file is short or missing.
std::array<PrefectureIndexEntry, kMaxPrefectures> ReadPrefectureIndex(const MappedFile& file) {
    std::array<PrefectureIndexEntry, kMaxPrefectures> entries{};
    // Entries are read as numbers 1 to count into slots 0 to count-1. For example, an index of 47
    // entries fills slots 0 to 46 and leaves the remaining slots zeroed.
    size_t count = std::min<size_t>(file.EntryCount(PrefectureIndexEntry::kSize), kMaxPrefectures);
    for (size_t i = 0; i < count; ++i)
        entries[i] = PrefectureIndexEntry::Decode(file.Entry(i + 1, PrefectureIndexEntry::kSize));
    return entries;
}

// The table and the presence flags from the files in hand (of one version each).
void ReadTable(const Session& session) {
    DictionaryFiles& files = *session.files;
    const MappedFile& generalIndex = files.Open(session.folder, files::kIdxKen);
    const MappedFile& businessIndex = files.Open(session.folder, files::kIdxKenJ);
    auto general = ReadPrefectureIndex(generalIndex);
    session.prefectures = {};
    // The list stops at the first entry whose name starts with a NUL, so a short or missing
    // general index gives fewer prefectures or none.
    for (int i = 0; i < kMaxPrefectures && general[i].prefecture[0] != '\0'; ++i) {
        // Names are copied as 8 raw bytes with no terminator added; PrefectureName bounds them
        // with strnlen.
        std::memcpy(session.prefectures[i].name, general[i].prefecture, 8);
        session.prefectures[i].generalStart = general[i].cityIndexNumber;
    }
    // Business starts are matched by position: both indexes follow the published order.
    auto business = ReadPrefectureIndex(businessIndex);
    // All 50 business starts are copied, including the zero slots past the end of a short business
    // index.
    for (int i = 0; i < kMaxPrefectures; ++i)
        session.prefectures[i].businessStart = business[i].cityIndexNumber;

    session.generalPresent = !files.Open(session.folder, files::kAddress, false).Missing();
    session.businessPresent = !files.Open(session.folder, files::kAddressJ, false).Missing();
    // Recorded so that RefreshDictionarySession rereads the table only after the files have
    // changed.
    session.filesVersion = files.Version();
}

void SetFolder(Session& session) {
    // An empty folder falls back to the program folder. If that is empty too, loading fails with
    // SessionError.
    if (session.folder.empty()) session.folder = zelmora::files::ProgramFolder();
    if (session.folder.empty())
        throw SessionError(text::J("郵便番号データが取得できませんでした。"));
}

void PresenceFromStamps(const Session& session) {
    session.generalPresent = StampOf(session.Path(files::kAddress)).missing == false;
    session.businessPresent = StampOf(session.Path(files::kAddressJ)).missing == false;
}

}  // namespace

void LoadDictionarySession(Session& session) {
    SetFolder(session);
    session.files->CheckNow();
    try {
        ReadTable(session);
    } catch (const LookupError&) {
        // The loader absorbs it; the lookups that need the damaged file report it.
        session.prefectures = {};
        // Presence is then taken from file stamps, so a damaged index does not hide a dictionary
        // whose record file is there.
        PresenceFromStamps(session);
    }
}

void NoteDictionaryPresence(Session& session) {
    SetFolder(session);
    PresenceFromStamps(session);
}

void RefreshDictionarySession(const Session& session) {
    if (session.folder.empty()) return;
    DictionaryFiles& files = *session.files;
    files.Open(session.folder, files::kIdxKen);
    files.Open(session.folder, files::kIdxKenJ);
    if (files.Version() != session.filesVersion) ReadTable(session);
    // Without its prefecture index a dictionary would list and match nothing, silently.
    for (bool general : {true, false}) {
        const MappedFile& index =
            files.Open(session.folder, general ? files::kIdxKen : files::kIdxKenJ, false);
        // Only a missing index of a dictionary marked present throws; when both are absent, the
        // dictionary is simply not there.
        if (index.Missing() && (general ? session.generalPresent : session.businessPresent))
            throw LookupError(text::J("辞書ファイルがありません: ") +
                              text::Utf8ToSjis(index.Path(), text::Unmappable::Substitute));
    }
}

SjisString PrefectureName(const Session& session, int i) {
    // A number out of range gives an empty name and triggers no refresh.
    if (i < 1 || i > kMaxPrefectures) return {};
    // A request for the first prefecture refreshes the table, so a listing that walks upward from
    // 1 reads the current table.
    if (i == 1) RefreshDictionarySession(session);
    const char* name = session.prefectures[i - 1].name;
    return SjisString(name, strnlen(name, 8));
}

void SetDictionaryKinds(Session& session, bool general, bool business) {
    session.generalEnabled = general;
    session.businessEnabled = business;
}

}  // namespace zelmora::dictionary
