#pragma once
// Finding every entry whose postal code begins with a typed prefix: general entries
// first, then business entries, one at a time through the session's shared cursor.

#include <cstdint>
#include <string>
#include <string_view>

#include "dictionary/records.h"
#include "dictionary/session.h"

namespace zelmora::dictionary {

// 1-based position of the first entry of the kind's postal index whose code begins with
// prefix, or 0. Business: 0 without reading anything when the business dictionary is off
// or missing. Throws LookupError when the general index is missing or unreadable.
int32_t PostalIndexSearch(const Session& session, std::string_view prefix, DictionaryKind kind);

// next = false starts an enumeration, true continues it. Fills entry and returns its
// record number, or 0 when there are no more. The strings of entry are reused.
int32_t PostalLookup(Session& session, std::string_view prefix, bool next, PostalEntry& entry);

}  // namespace zelmora::dictionary
