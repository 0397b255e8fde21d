#pragma once
// Whole dictionary entries read from the mapped record files.

#include <cstdint>

#include "dictionary/mapped_file.h"
#include "dictionary/postal_lookup.h"

namespace zelmora::dictionary {

// The general entry starting at record number (1-based): fixed fields as stored, town
// text and reading joined from its chunks. Returns its ChunkCount (at least 1), or 0
// when there is no such record.
int32_t ReadGeneralEntry(const MappedFile& records, int32_t number, PostalEntry& entry);
// The business record number; false when there is none.
bool ReadBusinessEntry(const MappedFile& records, int32_t number, PostalEntry& entry);

}  // namespace zelmora::dictionary
