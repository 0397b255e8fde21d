#include "dictionary/session.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "dictionary/dictionary_writer.h"
#include "dictionary/records.h"
#include "text/encoding.h"
#include "text/henkanj.h"
#include "text/line_file.h"
#include "text/service.h"
#include "text/tstr.h"

namespace zelmora::dictionary {

using text::FullToHalf;
using text::GetField;
using text::LoadLines;
using text::SplitFields;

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

std::vector<RewriteRule> LoadRules(const std::string& path, bool normalise) {
    std::vector<RewriteRule> rules;
    for (const auto& line : LoadLines(path)) {
        RewriteRule rule{GetField(line, "\t", 1), GetField(line, "\t", 2)};
        if (normalise) {
            rule.before = FullToHalf(rule.before);
            rule.after = FullToHalf(rule.after);
        }
        rules.push_back(std::move(rule));
    }
    return rules;
}

std::vector<std::vector<SjisString>> LoadRepeatNotations(const std::string& path) {
    const SjisString tab = "\t";
    std::vector<std::vector<SjisString>> notations;
    for (const auto& line : LoadLines(path)) {
        std::vector<SjisString> entry;
        entry.push_back(GetField(line, tab, 1));
        entry.push_back(tab);
        entry.push_back(GetField(line, tab, 2));
        entry.push_back(tab);
        for (size_t field = 3; field <= 5; ++field) {
            // The field must outlive the views that SplitFields returns into it.
            SjisString items = GetField(line, tab, field);
            for (auto item : SplitFields(items, "#")) entry.emplace_back(item);
            if (field < 5) entry.push_back(tab);
        }
        notations.push_back(std::move(entry));
    }
    return notations;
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

    session.cityRewriteRules = LoadRules(session.Path(files::kCityRules), false);
    session.townRewriteRules = LoadRules(session.Path(files::kTownRules), true);
    session.blockWords.clear();
    for (const auto& line : LoadLines(session.Path(files::kBlockWords)))
        session.blockWords.push_back(FullToHalf(line));
    session.repeatNotations = LoadRepeatNotations(session.Path(files::kRepeatNotations));
    session.omitList = LoadLines(session.Path(files::kOmitList));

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
