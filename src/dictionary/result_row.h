#pragma once
// ResultRow: one search hit as a line of TAB-separated fields, every field trimmed.
//   general:  "0"+number, code, prefecture, city, town, "", city reading, town reading
//   business: "1"+number, code, prefecture, city, town and block, name, "", "", reading

#include <string>

#include "dictionary/postal_lookup.h"

namespace zelmora::dictionary {

// number is the running number of the hit within its search, from 1 ("000000" format).
SjisString GeneralResultRow(int number, const SjisString& code, const SjisString& prefecture,
                            const SjisString& city, const SjisString& town,
                            const SjisString& cityReading, const SjisString& townReading);
SjisString BusinessResultRow(int number, const SjisString& code, const SjisString& prefecture,
                             const SjisString& city, const SjisString& townBlock,
                             const SjisString& name, const SjisString& nameReading);
SjisString ResultRowOf(const PostalEntry& entry, int number);

}  // namespace zelmora::dictionary
