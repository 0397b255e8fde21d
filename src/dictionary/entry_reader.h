#pragma once
// Whole dictionary entries read from the mapped record files.

#include <cstdint>

#include "dictionary/mapped_file.h"
#include "dictionary/records.h"

namespace zelmora::dictionary {

// The ChunkCount of the general entry starting at record number (1-based), 0 when there is
// no such record. Throws LookupError naming the file when the count does not match the
// records that follow (past the file's end, or a record of another code or count).
int32_t GeneralChunkCount(const MappedFile& records, size_t number);
// The general entry starting at record number (1-based): fixed fields as stored, town
// text and reading joined from its chunks. Returns its ChunkCount (at least 1), or 0
// when there is no such record; a damaged count as GeneralChunkCount.
int32_t ReadGeneralEntry(const MappedFile& records, int32_t number, PostalEntry& entry);
// The business record number; false when there is none.
bool ReadBusinessEntry(const MappedFile& records, int32_t number, PostalEntry& entry);

}  // namespace zelmora::dictionary
