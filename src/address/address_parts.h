#pragma once
// Small questions about a written address: its prefecture, its city, what follows them,
// the postal code of given names, and the code that stands for a whole city.

#include <string>
#include <string_view>

#include "dictionary/session.h"
#include "settings/rule_files.h"
#include "text/sjis_string.h"

namespace zelmora::address {

using dictionary::Session;
using settings::RuleSet;

struct LeadingPrefectureResult {
    bool found = false;
    SjisString prefecture;  // trailing blanks removed
};
// The first prefecture of the table that the address begins with.
LeadingPrefectureResult LeadingPrefecture(const Session& session, std::string_view address);

struct CityPosition {
    size_t position = 0;    // 1-based byte position of the city in the rewritten address; 0 = no
    SjisString city;        // the city after the city rewrite rules
    SjisString prefecture;  // of the matching city index entry, trailing blanks removed
};
// Where city (a city index field) stands in address, both after the city rewrite rules,
// with the Tokyo-ward rule.
CityPosition CityInAddress(const RuleSet& rules, std::string_view address, std::string_view city,
                           std::string_view prefecture);
// The first city of the general city index (of the prefecture, when one is given) found in
// the address.
CityPosition LeadingCity(const Session& session, const RuleSet& rules, std::string_view address,
                         std::string_view prefecture);

struct AddressHead {
    SjisString prefecture;  // may be empty
    SjisString city;        // may be empty
    SjisString remainder;
    // Set by SearchHead only. The city is a city whose wards are in the index, written
    // without a known ward: the search looks in all its wards.
    bool wardLeftOut = false;
    // The prefecture or city was written with variant characters (桧山郡 for 檜山郡); the
    // head names them as the data does.
    bool variantCharacters = false;
};
// Splits address text, its blanks removed, into prefecture, city and the rest: the city is
// a city of the index as written, and the three parts hold the whole text.
AddressHead SplitAddressHead(const Session& session, const RuleSet& rules,
                             std::string_view address);
// The head the whole-address search starts from: the split, and where it finds no city,
// a prefecture and city written with variant characters, or a city written without its
// ward (浜松市庄内町, 北海道札幌市).
AddressHead SearchHead(const Session& session, const RuleSet& rules, std::string_view address);

// One postal code (NNN-NNNN) for the given names, or ""; next = true resumes after the
// last hit (through the session's shared cursor), so a second code means ambiguity.
SjisString LookupByNames(Session& session, std::string_view prefecture, std::string_view city,
                         std::string_view town, std::string_view name, bool next);

// The catch-all code (8 bytes, blanks when the city has none) of the first matching city, or "".
SjisString CityRepresentativeCode(const Session& session, std::string_view prefecture,
                                  std::string_view city, bool partial);

}  // namespace zelmora::address
