/*
 * Small shared readers for the name searches: a prefix lookup in the session's prefecture table,
 * tests and text of fixed-width blank-padded fields, the per-prefecture runs of a city index, and
 * opening a session file with or without a missing-file error.
 */
#include "address/dictionary_access.h"

#include <cstring>

#include "dictionary/records.h"
#include "text/encoding.h"

namespace zelmora::address {

using namespace dictionary;

int FindPrefecture(const Session& session, std::string_view name) {
    RefreshDictionarySession(session);
    // A name over eight bytes cannot fit a table entry; an empty name matches the first entry,
    // since zero bytes are compared.
    if (name.size() > 8) return -1;
    for (int i = 0; i < kMaxPrefectures && session.prefectures[i].name[0] != '\0'; ++i)
        if (std::memcmp(session.prefectures[i].name, name.data(), name.size()) == 0) return i;
    return -1;
}

bool FieldBeginsWith(const char* field, size_t width, std::string_view text) {
    return text.size() <= width && std::memcmp(field, text.data(), text.size()) == 0;
}

std::string FieldText(const char* field, size_t width) {
    return std::string(FieldView(field, width));
}

std::string_view FieldView(const char* field, size_t width) {
    size_t n = strnlen(field, width);
    while (n > 0 && field[n - 1] == ' ') --n;
    return {field, n};
}

std::vector<PrefectureRun> PrefectureRuns(const MappedFile& cityIndex) {
    std::vector<PrefectureRun> runs;
    const char* runPrefecture = nullptr;
    for (int32_t n = 1; const char* e = cityIndex.Entry(n, dictionary::CityIndexEntry::kSize);
         ++n) {
        // A run ends where the first eight bytes, the prefecture, differ from the run's first
        // entry: entries 1-3 of A and 4-5 of B give {1,3} and {4,5}, and a prefecture met again
        // later starts a new run.
        if (!runPrefecture || std::memcmp(runPrefecture, e, 8) != 0)
            runs.push_back({n, n}), runPrefecture = e;
        runs.back().last = n;
    }
    return runs;
}

const MappedFile& GeneralFile(const Session& session, const char* name) {
    const MappedFile& file = session.files->Open(session.folder, name);
    if (file.Missing())
        throw LookupError(text::J("郵便番号辞書がありません: ") +
                          text::Utf8ToSjis(session.Path(name), text::Unmappable::Substitute));
    return file;
}

const MappedFile& BusinessFile(const Session& session, const char* name) {
    return session.files->Open(session.folder, name);
}

}  // namespace zelmora::address
