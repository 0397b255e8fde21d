#pragma once
// The lookups that line macros call: a field of the current line, the address of a postal
// code, and the postal code of names or of a whole written address. "*" in an answer means
// that more than one dictionary entry answers the question.

#include <cstdint>
#include <string>
#include <string_view>

#include "dictionary/session.h"
#include "settings/rule_files.h"
#include "text/sjis_string.h"

namespace zelmora::linemacro {

using dictionary::Session;
using settings::RuleSet;

// Field FldNo (from 1, empty fields counted) of line cut at every Tok, with one leading
// and one trailing double quote removed; "" for 0 or a number beyond the last field.
SjisString LineField(std::string_view line, std::string_view Tok, int32_t FldNo);

// The eight fields of the entry of postal code Yub (its first 8 bytes, a prefix such as
// "100-0001" or "100"), trimmed and joined by Sep: code, prefecture, city, town (omit list
// applied), business name, city reading, town reading (omit list applied), business
// reading. "*" + code when several entries share the prefix, "" for a blank Yub; a code
// that finds nothing gives seven Seps.
SjisString GetAddress(Session& session, const RuleSet& rules, std::string_view Yub,
                      std::string_view Sep);

// The postal code of the names ("*" when several entries match, "" when none). Texts
// longer than the lookup takes (Ken 8, City 40, Town 999, JName 150 bytes) are cut at the
// last whole character that fits.
SjisString GetZip(Session& session, std::string_view Ken, std::string_view City,
                  std::string_view Town, std::string_view JName);
// GetZip by business name alone: finds nothing while the business dictionary is off.
SjisString GetJZip(Session& session, std::string_view JName);

// The postal code of a whole written address ("*" / ""). FKind 1 searches the general
// dictionary, 2 the business one, anything else both; the DictionaryKind switches of the
// window do not apply. A missing business dictionary finds nothing.
SjisString GetZip2(Session& session, const RuleSet& rules, std::string_view Address, int32_t FKind);

// The representative code of the first city that matches (8 bytes, blanks when the city
// has none), or "". Ken empty means any prefecture; iComp 0 compares beginnings, anything
// else containment.
SjisString GetZipX(Session& session, std::string_view Ken, std::string_view City, int32_t iComp);

}  // namespace zelmora::linemacro
