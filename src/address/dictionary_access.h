#pragma once
// Shared steps of the searches by name: the prefecture table, fixed-field tests and the
// mapped files of a session. Private to the address module.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/mapped_file.h"
#include "dictionary/session.h"

namespace zelmora::address {

// Index (0-based) of the first table entry whose name begins with name, or -1.
int FindPrefecture(const dictionary::Session& session, std::string_view name);

// field (width bytes, up to a NUL) begins with text.
bool FieldBeginsWith(const char* field, size_t width, std::string_view text);
// The field's text without trailing blanks (and without anything after a NUL).
std::string FieldText(const char* field, size_t width);
// The same without a copy.
std::string_view FieldView(const char* field, size_t width);

// The city index runs prefecture by prefecture: each run's first and last entry (1-based),
// so that a search within a prefecture reads that prefecture's entries alone.
struct PrefectureRun {
    int32_t first, last;
};
std::vector<PrefectureRun> PrefectureRuns(const dictionary::MappedFile& cityIndex);

// The general files must be there (LookupError otherwise); business files may be missing,
// which reads as an empty file.
const dictionary::MappedFile& GeneralFile(const dictionary::Session& session, const char* name);
const dictionary::MappedFile& BusinessFile(const dictionary::Session& session, const char* name);

}  // namespace zelmora::address
