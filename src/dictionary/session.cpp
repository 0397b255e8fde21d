#include "dictionary/session.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "dictionary/dictionary_writer.h"
#include "dictionary/records.h"
#include "text/encoding.h"
#include "text/line_file.h"
#include "text/service.h"

namespace zelmora::dictionary {

Session& TheSession() {
    static Session session;
    return session;
}

namespace {

// Up to 50 prefecture index entries, zero-filled when the file is short or missing.
std::array<PrefectureIndexEntry, kMaxPrefectures> ReadPrefectureIndex(const std::string& path) {
    std::array<PrefectureIndexEntry, kMaxPrefectures> entries{};
    std::string content;
    if (!text::ReadWholeFile(path, content)) return entries;
    size_t count = std::min<size_t>(content.size() / PrefectureIndexEntry::kSize, kMaxPrefectures);
    for (size_t i = 0; i < count; ++i)
        entries[i] = PrefectureIndexEntry::Decode(content.data() + i * PrefectureIndexEntry::kSize);
    return entries;
}

bool FileExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

}  // namespace

void LoadDictionarySession(Session& session) {
    if (session.folder.empty()) session.folder = text::ProgramFolder();
    if (session.folder.empty())
        throw SessionError(text::J("郵便番号データが取得できませんでした。"));
    // A build cut short while it put its files in place is finished before anything is read.
    RecoverDictionary(session.folder, kGeneralFileSet);
    RecoverDictionary(session.folder, kBusinessFileSet);

    auto general = ReadPrefectureIndex(session.Path(files::kIdxKen));
    session.prefectures = {};
    for (int i = 0; i < kMaxPrefectures && general[i].prefecture[0] != '\0'; ++i) {
        std::memcpy(session.prefectures[i].name, general[i].prefecture, 8);
        session.prefectures[i].generalStart = general[i].cityIndexNumber;
    }
    // Business starts are matched by position: both indexes follow the published order.
    auto business = ReadPrefectureIndex(session.Path(files::kIdxKenJ));
    for (int i = 0; i < kMaxPrefectures; ++i)
        session.prefectures[i].businessStart = business[i].cityIndexNumber;

    session.generalPresent = FileExists(session.Path(files::kAddress));
    session.businessPresent = FileExists(session.Path(files::kAddressJ));
}

SjisString PrefectureName(const Session& session, int i) {
    if (i < 1 || i > kMaxPrefectures) return {};
    const char* name = session.prefectures[i - 1].name;
    return SjisString(name, strnlen(name, 8));
}

void SetDictionaryKinds(Session& session, bool general, bool business) {
    session.generalEnabled = general;
    session.businessEnabled = business;
}

}  // namespace zelmora::dictionary
