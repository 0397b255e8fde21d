/*
 * Turns the rows of a whole-address search into one JSON object holding the input address, the
 * distinct codes from tab field 2 of the rows, and every row as JSON, optionally with its
 * explanation.
 */
#include "address/address_json.h"

#include <algorithm>

#include "dictionary/row_json.h"
#include "text/encoding.h"
#include "text/fields.h"
#include "text/sjis.h"

namespace zelmora::address {

using dictionary::JsonArray;
using dictionary::JsonString;

std::string WholeAddressJson(const SjisString& input, const std::vector<std::string>& rows,
                             const std::vector<ExplainedRow>* explained) {
    std::vector<std::string> codes, matches;
    for (const auto& row : rows) {
        std::string code = text::TrimBlanks(text::GetField(row, "\t", 2));
        // Codes keep the order in which they are first seen and appear once, and blank ones are
        // skipped.
        if (!code.empty() && std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(code);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string row = dictionary::ResultRowJson(rows[i]);
        // The why member is spliced in before the last character of the row, so explained must
        // hold an entry for every row index.
        if (explained)
            row.insert(row.size() - 1,
                       "," + JsonString("why") + ":" + JsonString((*explained)[i].why));
        matches.push_back(row);
    }
    std::vector<std::string> quoted;
    for (const auto& c : codes) quoted.push_back(JsonString(c));
    // code is the single code when the rows share one, empty when none has a code, and *
    // otherwise. For example, rows with codes 1000001 and 1000002 give *.
    return dictionary::JsonObject()
        .Text("address", text::SjisToUtf8(input))
        .Text("code", codes.size() == 1 ? codes[0]
                      : codes.empty()   ? ""
                                        : "*")
        .Raw("codes", JsonArray(quoted))
        .Raw("matches", JsonArray(matches))
        .Str();
}

}  // namespace zelmora::address
