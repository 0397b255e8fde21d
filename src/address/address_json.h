#pragma once
// The answer for one whole written address as a JSON object (UTF-8): the address, its one
// code ("" for none, "*" for several), every distinct code, and the matching rows (with
// why, when explained). The command-line tool and the HTTP service write the same object.

#include <string>
#include <vector>

#include "address/whole_address_search.h"
#include "text/sjis_string.h"

namespace zelmora::address {

// rows: ResultRow lines (CP932); explained: the same rows with their reasons, or nullptr.
std::string WholeAddressJson(const SjisString& input, const std::vector<std::string>& rows,
                             const std::vector<ExplainedRow>* explained);

}  // namespace zelmora::address
