/*
 * Answers the string functions that line macros call: a field of the current line, the address
 * fields of a postal code, and the postal code of names, a whole address or a city. Every text is
 * cut to the byte size the dictionary lookup takes before it is searched. Uniqueness is decided by
 * asking the session's shared cursor for a first entry and then a next one, so these lookups move
 * the session's search state and must not interleave with another search on the same session.
 */
#include "linemacro/macro_lookups.h"

#include "address/address_parts.h"
#include "address/whole_address_search.h"
#include "dictionary/postal_lookup.h"
#include "settings/omit_list.h"
#include "text/fields.h"
#include "text/sjis.h"

namespace zelmora::linemacro {

namespace {

using text::TrimBlanks;

// The fixed-size text the lookups take.
std::string_view Fit(std::string_view text, size_t maxBytes) {
    // FitWholeChars keeps a double-byte character whole, so the cut can be one byte shorter than
    // maxBytes.
    return text.substr(0, text::FitWholeChars(text, maxBytes));
}

// Trimming before the omit list lets patterns anchor on the text itself; trimming after removes
// blanks that removal left at either end.
SjisString Omitted(const RuleSet& rules, const SjisString& text) {
    return TrimBlanks(settings::ApplyOmitList(TrimBlanks(text), rules.omitList));
}

// Eight fixed slots, always joined in order, so a macro can pick any field by position. A general
// entry leaves slots 4 and 7 empty and a business entry leaves 5 and 6 empty; a record number of 0
// leaves all eight empty, which yields seven separators and nothing else.
SjisString AddressFields(const RuleSet& rules, const dictionary::PostalEntry& e,
                         std::string_view sep) {
    bool business = e.kind == static_cast<int>(dictionary::DictionaryKind::Business);
    SjisString fields[8];
    // GetAddress sets recordNumber to 0 when nothing was found, which selects the all-empty row.
    if (e.recordNumber != 0) {
        fields[0] = TrimBlanks(e.code);
        fields[1] = TrimBlanks(e.prefecture);
        fields[2] = TrimBlanks(e.city);
        if (business) {
            fields[3] = Omitted(rules, e.townBlock);
            fields[4] = TrimBlanks(e.businessName);
            fields[7] = TrimBlanks(e.businessReading);
        } else {
            fields[3] = Omitted(rules, e.town);
            fields[5] = TrimBlanks(e.cityReading);
            fields[6] = Omitted(rules, e.townReading);
        }
    }
    SjisString out = fields[0];
    for (int i = 1; i < 8; ++i) out.append(sep).append(fields[i]);
    return out;
}

// First and next search of the shared cursor: "*" when the next one finds a second entry.
SjisString UniqueCode(Session& session, std::string_view ken, std::string_view city,
                      std::string_view town, std::string_view name) {
    ken = Fit(ken, 8);
    city = Fit(city, 40);
    town = Fit(town, 999);
    name = Fit(name, 150);
    // The first call starts the search and the second, with next set, continues it; swapping or
    // dropping the second call would lose the "*" answer for ambiguous names.
    SjisString code = address::LookupByNames(session, ken, city, town, name, false);
    if (code.empty()) return code;
    if (!address::LookupByNames(session, ken, city, town, name, true).empty()) return "*";
    return code;
}

}  // namespace

SjisString LineField(std::string_view line, std::string_view Tok, int32_t FldNo) {
    // Non-positive numbers are refused before the cast to size_t, where a negative value would
    // turn into a huge field number.
    if (FldNo <= 0) return {};
    return text::StripQuotes(text::GetField(line, Tok, static_cast<size_t>(FldNo)));
}

SjisString GetAddress(Session& session, const RuleSet& rules, std::string_view Yub,
                      std::string_view Sep) {
    if (TrimBlanks(Yub).empty()) return {};
    // Only the first 8 bytes are searched and blanks are not removed from them, so a prefix such
    // as "100" searches all codes starting with it.
    std::string_view code = Yub.substr(0, 8);
    dictionary::PostalEntry entry;
    // A non-zero return means an entry was found; the next lookup then tells whether a second
    // entry shares the prefix, and in that case the answer is "*" followed by the searched bytes,
    // e.g. "*100".
    if (dictionary::PostalLookup(session, code, false, entry) != 0) {
        dictionary::PostalEntry second;
        if (dictionary::PostalLookup(session, code, true, second) != 0)
            return SjisString(1, '*').append(code);
    } else {
        entry.recordNumber = 0;
    }
    return AddressFields(rules, entry, Sep);
}

SjisString GetZip(Session& session, std::string_view Ken, std::string_view City,
                  std::string_view Town, std::string_view JName) {
    return UniqueCode(session, Ken, City, Town, JName);
}

SjisString GetJZip(Session& session, std::string_view JName) {
    return UniqueCode(session, {}, {}, {}, JName);
}

SjisString GetZip2(Session& session, const RuleSet& rules, std::string_view Address,
                   int32_t FKind) {
    using address::DictionarySelection;
    // Example: FKind 2 without a business dictionary returns "" at once, while FKind 0 quietly
    // narrows to the general dictionary.
    DictionarySelection selection = FKind == 1   ? DictionarySelection::General
                                    : FKind == 2 ? DictionarySelection::Business
                                                 : DictionarySelection::Both;
    if (!session.businessPresent) {
        if (selection == DictionarySelection::Business) return {};
        selection = DictionarySelection::General;
    }
    auto rows = address::FindWholeAddress(session, rules, Address, selection);
    // More than one row means the address is ambiguous; only a single row gives a code.
    if (rows.size() > 1) return "*";
    if (rows.empty()) return {};
    // The code is the second tab-separated field of the found row.
    return TrimBlanks(text::GetField(rows[0].row, "\t", 2));
}

SjisString GetZipX(Session& session, std::string_view Ken, std::string_view City, int32_t iComp) {
    // GetZip's two-step uniqueness check is not used here: the first matching city answers.
    return address::CityRepresentativeCode(session, Fit(Ken, 8), Fit(City, 40), iComp != 0);
}

}  // namespace zelmora::linemacro
