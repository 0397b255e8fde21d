#pragma once
// The dictionary session: prefecture table, presence of the two dictionaries, the
// DictionaryKind switches and the one shared first/next cursor. The user's rule lists are
// not dictionary state: settings::RuleSet (settings/rule_files.h).

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/sjis_string.h"

namespace zelmora::dictionary {

enum class DictionaryKind { General = 1, Business = 2 };

struct PrefectureEntry {
    char name[8] = {};          // as in IdxKen.IDX, space padded; name[0] == 0 ends the table
    int32_t generalStart = 0;   // 1-based entry in IdxCity.IDX, 0 = none
    int32_t businessStart = 0;  // 1-based entry in IdxCityJ.IDX, 0 = none
};

constexpr int kMaxPrefectures = 50;

class DictionaryFiles;
std::shared_ptr<DictionaryFiles> NewDictionaryFiles();

// What a layer above prepares from a session's files and keeps beside it.
struct SessionCache {
    virtual ~SessionCache() = default;
};

struct Session {
    std::string folder;  // DictionaryFolder, no trailing "/"; set once
    // Read from the prefecture indexes of the files in hand; read again when a dictionary
    // was replaced (RefreshDictionarySession), even through a const session.
    mutable std::array<PrefectureEntry, kMaxPrefectures> prefectures{};
    mutable bool generalPresent = false;
    mutable bool businessPresent = false;
    mutable uint64_t filesVersion = 0;  // DictionaryFiles::Version() the table was read at
    bool generalEnabled = true;
    bool businessEnabled = true;
    // Shared by every first/next lookup; a "first" call abandons the previous walk.
    int32_t scanCursor = 0;
    DictionaryKind scanKind = DictionaryKind::General;
    char scanFirstDigit = 0;  // first digit of the last city entry listed, 0 = none yet

    // Mappings of the dictionary files, kept between lookups (see DictionaryFiles).
    std::shared_ptr<DictionaryFiles> files = NewDictionaryFiles();
    // The address matcher's prepared towns (address/prepared_towns.h), made on first use;
    // the sessions of other threads on the same folder may share it.
    std::shared_ptr<SessionCache> preparedTowns;

    std::string Path(const char* fileName) const { return folder + "/" + fileName; }
};

// The process-wide session of the GUI and the command-line tool.
Session& TheSession();

// Thrown when the dictionary folder cannot be determined.
struct SessionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Fills the session from its folder (set from the program folder when empty). Missing
// files give empty tables. Throws SessionError with "郵便番号データが取得
// できませんでした。" (CP932) when no folder can be found.
void LoadDictionarySession(Session& session);
// The folder as LoadDictionarySession sets it and the presence flags from the files'
// existence alone, nothing read: what a window shows before its dictionary is read (the
// load follows). Throws SessionError as LoadDictionarySession does.
void NoteDictionaryPresence(Session& session);
// Notices a dictionary that another process replaced since the last look (asked at most
// every 100 ms, see DictionaryFiles): its files are read afresh together and the prefecture
// table with them. Every search that starts from the table calls it first. Throws
// LookupError naming a prefecture index that is missing beside its record file, or cannot
// be read.
void RefreshDictionarySession(const Session& session);
// Name of table entry i (1..50), cut at the first NUL, trailing spaces kept; "" = none.
SjisString PrefectureName(const Session& session, int i);
void SetDictionaryKinds(Session& session, bool general, bool business);

// File names of the eight dictionary files.
namespace files {
inline constexpr const char* kAddress = "Address.DAT";
inline constexpr const char* kIdxYub = "IdxYub.IDX";
inline constexpr const char* kIdxCity = "IdxCity.IDX";
inline constexpr const char* kIdxKen = "IdxKen.IDX";
inline constexpr const char* kAddressJ = "AddressJ.DAT";
inline constexpr const char* kIdxYubJ = "IdxYubJ.IDX";
inline constexpr const char* kIdxCityJ = "IdxCityJ.IDX";
inline constexpr const char* kIdxKenJ = "IdxKenJ.IDX";
}  // namespace files

}  // namespace zelmora::dictionary
