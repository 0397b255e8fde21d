#pragma once
// Finding the postal code of an address written in one piece: the cities that match the
// written city, their town entries cut with the notation rules, and one ResultRow line per
// entry whose town name begins the rest of the address and whose block expression covers
// the numbers that follow. A general city without such an entry gives its not-listed row.

#include <string>
#include <string_view>
#include <vector>

#include "address/address_parts.h"
#include "address/city_towns.h"
#include "address/name_search.h"
#include "address/town_notation.h"
#include "dictionary/session.h"

namespace zelmora::address {

// The ResultRow lines of the entries that match the parts of a written address.
std::vector<SjisString> WholeAddressRows(Session& session, const RuleSet& rules,
                                         std::string_view prefecture, std::string_view city,
                                         std::string_view remainder, DictionarySelection selection);
// The rows with, for each, the form or rule that made it match (plain ASCII text).
struct ExplainedRow {
    SjisString row;
    std::string why;
};
std::vector<ExplainedRow> ExplainedWholeAddressRows(Session& session, const RuleSet& rules,
                                                    std::string_view prefecture,
                                                    std::string_view city,
                                                    std::string_view remainder,
                                                    DictionarySelection selection);

// The one search for an address written in one piece: its head (SearchHead), then the
// rows of the kinds of dictionary asked for. When the head was found through variant
// characters or a city written without its ward, each row's why says so.
std::vector<ExplainedRow> FindWholeAddress(Session& session, const RuleSet& rules,
                                           std::string_view text, DictionarySelection kinds);
// The rows without their reasons.
std::vector<SjisString> RowsOf(std::vector<ExplainedRow> rows);

// Appends the rows of one city for the written remainder (and, for each, why it matched);
// number is the running number of the search's rows. True when the row written is the
// city's not-listed row.
// best, when given, receives how well the rows fit (for choosing among a city's wards).
bool MatchTowns(const RuleSet& rules, const CityTowns& city, std::string_view remainder,
                int& number, std::vector<ExplainedRow>& rows, long* best = nullptr);

}  // namespace zelmora::address
