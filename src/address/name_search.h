#pragma once
// Browsing prefecture and city lists, listing a city's entries, and finding entries from
// fragments of city, town and business names in kanji or in reading.

#include <string>
#include <string_view>
#include <vector>

#include "dictionary/session.h"
#include "settings/rule_files.h"
#include "text/sjis_string.h"

namespace zelmora::address {

using dictionary::Session;
using settings::RuleSet;

enum class DictionarySelection { General, Business, Both };
enum class SearchMode { Kanji, Reading };

struct CityListItem {
    SjisString city;  // trailing blanks removed; "" = no more cities
    SjisString reading;
};
// The next city of the prefecture from the general city index (next = false starts).
CityListItem CityList(Session& session, std::string_view prefecture, bool next);

struct CityEntry {
    int kind = 0;  // 1 General, 2 Business
    SjisString code;
    SjisString town;  // general: joined town text; business: town and block. "" = no more
    SjisString townReading;
    SjisString businessName, businessReading;
};
// The next entry of the city: general entries first, then business ones.
CityEntry CityEntries(Session& session, std::string_view prefecture, std::string_view city,
                      bool next);

// Every entry matching the fragments, as ResultRow lines in the order found. City names
// are compared after the city rewrite rules.
std::vector<SjisString> NameSearch(Session& session, const RuleSet& rules,
                                   std::string_view prefecture, std::string_view city,
                                   std::string_view town, std::string_view name, SearchMode mode,
                                   DictionarySelection selection);

}  // namespace zelmora::address
